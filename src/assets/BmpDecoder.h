// The platform's BMP facility: a Windows BMP file decoded into 24-bit RGB rows.
//
// Rows come bottom row first, as BMP files store them and as OpenGL wants row 0 of a
// texture, whatever the file's own row direction. Read: 1, 4, 8, 16, 24 and 32 bits; OS/2
// (12-byte), Windows 40-byte, V3, V4 and V5 headers; RLE4 and RLE8; bit fields of up to 8
// bits a colour, alpha ignored; a colour table in front of direct-colour pixels. Refused:
// 2-bit and 64-bit files, JPEG, PNG, Huffman, 24-bit RLE and alpha-bit-field compression,
// wider bit fields, a pixel outside the palette, RLE stored top row first, more than
// 8192 x 8192 pixels, RLE promising more than 256 pixels a byte, and an uncompressed file
// shorter than its pixel data says (rather than padded out). A run-length stream that
// stops early leaves the rest of the picture in palette colour 0.
#pragma once

// Record and pixel block are both allocated with malloc: free `data`, then the record.
struct BmpImage {
    int width;
    int height;
    unsigned char* data;  // width * height * 3 bytes, R, G, B, rows without padding
};

// Null when the file cannot be read or is not a BMP that can be decoded.
BmpImage* decodeBmp(const char* path);

// Frees the pixel block and the record; null is fine.
void freeBmpImage(BmpImage* image);
