// Reader of the game's .opt files, the one line-oriented format behind every configuration
// and data file. The whole file is read when the object is built; afterwards callers either
// `find` a key and read the selected entry, or walk the entries in file order with the
// cursor. Lines 1 and 2 are a header; from line 3 on a line is a comment ("/" as first or
// second character), a one-line entry `key:[t:value]`, the opener of a multi-line text
// `key:[s:` (closed by the first later line holding "]" right before its line end), or
// nothing. Keys need not be unique: `find` selects the last one.
//
// A failed `find` leaves the cursor where it was, so a missing key silently yields the
// previously selected value; before any selection the readers give 0 or "".
#pragma once

#include <string>
#include <vector>

class OptionFile {
public:
    explicit OptionFile(const char* fileName);

    void setReportMissing(bool on) { reportMissing = on; }

    bool find(const char* key);
    bool first();
    bool last();
    bool next();
    bool previous();

    int getInt() const;
    double getFloat() const;
    const char* getString() const;  // stays valid as long as the OptionFile exists
    char getChar() const;
    bool isInt() const;

    int getEntryCount() const { return static_cast<int>(entries.size()); }
    const char* getKey() const;
    const char* getFileName() const { return fileName.c_str(); }  // as the caller gave it

private:
    struct OptionEntry {
        std::string key;
        char type;
        std::string value;
    };

    void read(FILE* file);
    const OptionEntry* selected() const;

    std::vector<OptionEntry> entries;
    int cursor;
    bool reportMissing;
    std::string fileName;
};
