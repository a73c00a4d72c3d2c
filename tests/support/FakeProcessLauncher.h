#pragma once

#include "ProcessLauncher.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace harlo::testing {

// Records every program started and document opened, one line each
// ("start /usr/bin/soffice /x/R-000007.docx"); finds only the programs it
// was given. A LibreOffice conversion it runs leaves a PDF in the output
// folder named on its command line, as the real one does.
class FakeProcessLauncher final : public ProcessLauncher {
public:
    std::filesystem::path find(std::string_view name) override
    {
        const auto found = installed.find(std::string(name));
        return found == installed.end() ? std::filesystem::path() : found->second;
    }
    bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments) override
    {
        calls.push_back(line("start", program, arguments));
        argumentLists.push_back(arguments);
        return !failing.contains(program.filename().string());
    }
    bool run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             std::chrono::seconds limit) override
    {
        calls.push_back(line("run", program, arguments));
        argumentLists.push_back(arguments);
        limits.push_back(limit);
        if (failing.contains(program.filename().string()))
            return false;
        const auto outdir = std::find(arguments.begin(), arguments.end(), "--outdir");
        if (outdir != arguments.end() && outdir + 1 != arguments.end()) {
            const std::filesystem::path source = arguments.back();
            std::ofstream(std::filesystem::path(*(outdir + 1)) / source.filename().replace_extension(".pdf"))
                << "%PDF-1.4\n";
        }
        return true;
    }
    bool openDocument(const std::filesystem::path& file) override
    {
        calls.push_back("open " + file.string());
        return opens;
    }

    // Installs the usual programs under /usr/bin.
    void install(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            installed[name] = std::filesystem::path("/usr/bin") / name;
    }

    std::map<std::string, std::filesystem::path> installed;
    std::set<std::string> failing; // file names of programs that fail
    bool opens = true;
    std::vector<std::string> calls;
    std::vector<std::vector<std::string>> argumentLists; // of each program started or run
    std::vector<std::chrono::seconds> limits;

private:
    static std::string line(const char* what, const std::filesystem::path& program,
                            const std::vector<std::string>& arguments)
    {
        std::string text = std::string(what) + ' ' + program.string();
        for (const std::string& argument : arguments)
            text += ' ' + argument;
        return text;
    }
};

} // namespace harlo::testing
