// A fresh temporary folder made the current directory for the length of a
// test, so that the files a test writes never land in the source tree.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class temp_dir {
public:
    temp_dir()
    {
        char pattern[] = "/tmp/zantiro-test-XXXXXX";
        if (mkdtemp(pattern) == nullptr || getcwd(old_cwd_, sizeof old_cwd_) == nullptr ||
            chdir(pattern) != 0) {
            ADD_FAILURE() << "no temporary directory";
            return;
        }
        path_ = pattern;
    }
    ~temp_dir()
    {
        if (path_.empty())
            return;
        EXPECT_EQ(chdir(old_cwd_), 0);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

private:
    std::string path_;
    char old_cwd_[4096] = {};
};
