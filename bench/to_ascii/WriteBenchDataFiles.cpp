// Writes the converter benchmark's data files into data_files of the
// program folder (HARLO_HOME), for timing the converter program itself:
//
//   HARLO_HOME=/tmp/convert write_bench_data_files
//   HARLO_HOME=/tmp/convert harlozarnl_to_ascii /tmp/convert/data_files/HARLOL_F-000001.harlo_data

#include "BenchDataFiles.h"
#include "Paths.h"

#include <cstdio>
#include <exception>

int main()
{
    try {
        harlo::Paths::prepareProgramFolder();
        for (const harlo::bench::BenchDataFile& test : harlo::bench::benchDataFiles())
            std::printf("%s\t%s\n", test.name.c_str(), test.written().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_bench_data_files: %s\n", error.what());
        return 1;
    }
    return 0;
}
