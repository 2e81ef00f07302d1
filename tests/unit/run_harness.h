// Whole runs of the program in this process, on the headless display, in a
// fresh temporary directory, with the typed input from a pipe.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/console.h"
#include "host/display.h"
#include "platform/framebuffer.h"
#include "tests/support/headless.h"
#include "report/keyboard_entry.h"
#include "temp_dir.h"
#include "worked_example.h"

struct run_result {
    int status = -1;
    std::string out;     // standard output
    std::string report;  // zantiro.txt as bytes
};

class WholeRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::use_terminal(false);
        host::use_display(&display);
    }
    void TearDown() override
    {
        host::use_display(nullptr);
        entry_input = stdin;
    }

    // Runs the program with these arguments (the program's name first) and
    // this text on its standard input.
    run_result run(std::vector<std::string> args, const std::string& input = "")
    {
        FILE* in = input_pipe(input);
        EXPECT_NE(in, nullptr);
        entry_input = in;

        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        run_result r;
        testing::internal::CaptureStdout();
        r.status = zantiro_main(static_cast<int>(args.size()), argv.data());
        r.out = testing::internal::GetCapturedStdout();
        entry_input = stdin;
        std::fclose(in);
        r.report = read_bytes("zantiro.txt");
        return r;
    }

    host::headless_display display{true};

private:
    temp_dir dir_;
};
