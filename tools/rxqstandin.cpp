// A stand-in for the appliance's outside tool rxqcmd.exe, for tests and for
// trying the program without an appliance. Installed as rxqcmd.exe in the RXQ
// folder, it reads its plan from standin.txt beside it, one "key value" a line:
//   result TEXT   written to result.txt (\r, \n and \\ escaped); no line: no result.txt
//   config PATH   copied to config.rxq
//   fw TEXT       written to fw.txt (escaped as result)
//   sleep MS      waits that long first
//   await NAME    waits (at most a minute) until NAME appears beside it
//   fifo NAME     leaves a named pipe NAME (result.txt, fw.txt) in place of the file
// and records what it was given: seen-input.txt (input.txt), seen-config.rxq
// (config.rxq as it found it), seen-start.txt (argument count, working folder)
// and one line per run in seen-runs.txt.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    }
    return out;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = fs::absolute(argv[0]).parent_path();
    std::map<std::string, std::string> plan;
    std::ifstream planFile(folder / "standin.txt");
    for (std::string line; std::getline(planFile, line);) {
        const auto blank = line.find(' ');
        plan[line.substr(0, blank)] = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    }

    std::ostringstream start;
    start << argc - 1 << '\n' << fs::current_path().string() << '\n';
    writeFile(folder / "seen-start.txt", start.str());
    std::ofstream(folder / "seen-runs.txt", std::ios::app) << "run\n";
    if (fs::exists(folder / "input.txt"))
        writeFile(folder / "seen-input.txt", readFile(folder / "input.txt"));
    if (fs::exists(folder / "config.rxq"))
        writeFile(folder / "seen-config.rxq", readFile(folder / "config.rxq"));

    if (plan.count("sleep"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(plan["sleep"])));
    if (plan.count("await")) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!fs::exists(folder / plan["await"]) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (plan.count("config"))
        fs::copy_file(plan["config"], folder / "config.rxq", fs::copy_options::overwrite_existing);
    if (plan.count("fw"))
        writeFile(folder / "fw.txt", unescape(plan["fw"]));
    if (plan.count("result"))
        writeFile(folder / "result.txt", unescape(plan["result"]));
    if (plan.count("fifo")) {
        fs::remove(folder / plan["fifo"]);
        if (::mkfifo((folder / plan["fifo"]).c_str(), 0600) != 0)
            return 1;
    }
    return 0;
}
