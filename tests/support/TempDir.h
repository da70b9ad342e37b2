// A private folder under /tmp for files a test writes; removed with everything in it when
// the object goes.
#pragma once

#include "app/NonCopyable.h"

#include <string>
#include <vector>

namespace testsupport {

class TempDir : private NonCopyable {
public:
    TempDir();
    ~TempDir();

    const std::string& path() const { return dir; }
    // Full path of name inside the folder (sub-folders are made as needed by write).
    std::string file(const std::string& name) const { return dir + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const;

private:
    std::string dir;
};

}  // namespace testsupport
