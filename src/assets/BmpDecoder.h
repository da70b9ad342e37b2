// The platform's BMP facility: a Windows BMP file decoded into 24-bit RGB rows.
//
// Rows come bottom row first, as BMP files store them and as OpenGL wants row 0 of a
// texture, whatever the file's own row direction. A file shorter than its pixel data
// says is refused rather than padded out.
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
