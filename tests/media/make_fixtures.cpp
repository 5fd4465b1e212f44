// Makes the media the tests and the benchmark play: RealAudio 1.0 in
// RealMedia files named ".DLL" (ffmpeg's encoder, timestamps rewritten) and
// AMR-NB (the project's own encoder, tools/amrenc, which also makes the
// introduction).
//
//   make_fixtures FFMPEG AMRENC OUTDIR         the test set
//   make_fixtures FFMPEG --lesson SECONDS OUT  one lesson of that length
//
// Every clip is tone bursts and silence at 8 kHz, so a test can tell from the
// decoded samples which clip played, how far, and how often.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[0] + " failed");
}

// 8 kHz mono samples from an ffmpeg aevalsrc expression in t.
void synthesize(const std::string& ffmpeg, const std::string& expr, double seconds,
                const std::vector<std::string>& output) {
    std::vector<std::string> args = {ffmpeg, "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "lavfi", "-i",
                                     "aevalsrc=" + expr + ":s=8000:d=" + std::to_string(seconds)};
    args.insert(args.end(), output.begin(), output.end());
    run(args);
}

std::uint32_t be32(const std::vector<unsigned char>& b, std::size_t at) {
    if (at + 4 > b.size())
        throw std::runtime_error("RealMedia file cut short");
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
std::uint16_t be16(const std::vector<unsigned char>& b, std::size_t at) {
    if (at + 2 > b.size())
        throw std::runtime_error("RealMedia file cut short");
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
void putBe32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    if (at + 4 > b.size())
        throw std::runtime_error("RealMedia file cut short");
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// ffmpeg's RealMedia muxer leaves every packet's timestamp and the file and
// stream durations at 0, so players can neither seek nor loop such a file.
// RealAudio 1.0 packs 20-byte frames of 20 ms.
void retimeRealMedia(const fs::path& path) {
    auto b = readAll(path);
    std::vector<std::size_t> durations; // offsets of the duration fields
    std::uint32_t totalMs = 0;
    for (std::size_t at = 0; at + 8 <= b.size();) {
        const std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        const std::uint32_t size = be32(b, at + 4);
        if (id == "PROP")
            durations.push_back(at + 30);
        else if (id == "MDPR")
            durations.push_back(at + 36);
        else if (id == "DATA") {
            const std::uint32_t packets = be32(b, at + 10);
            std::size_t p = at + 18;
            for (std::uint32_t i = 0; i < packets; ++i) {
                const std::uint16_t length = be16(b, p + 2);
                if (length < 12)
                    throw std::runtime_error("bad RealMedia packet");
                putBe32(b, p + 6, totalMs);
                totalMs += (length - 12) / 20 * 20;
                p += length;
            }
        }
        if (size < 8)
            break;
        at += size;
    }
    if (durations.size() < 2 || totalMs == 0)
        throw std::runtime_error("not a RealAudio file as ffmpeg writes it");
    for (auto at : durations)
        putBe32(b, at, totalMs);
    writeAll(path, b);
}

void makeRealMedia(const std::string& ffmpeg, const std::string& expr, double seconds, const fs::path& out) {
    const fs::path raw = out.string() + ".rm";
    synthesize(ffmpeg, expr, seconds, {"-ac", "1", "-c:a", "real_144", "-f", "rm", raw.string()});
    retimeRealMedia(raw);
    fs::rename(raw, out);
}

void makeAmr(const std::string& ffmpeg, const std::string& amrenc, const std::string& expr, double seconds,
             const fs::path& out) {
    const fs::path wav = out.string() + ".wav";
    synthesize(ffmpeg, expr, seconds, {"-ac", "1", "-c:a", "pcm_s16le", "-f", "wav", wav.string()});
    run({amrenc, wav.string(), out.string()});
    fs::remove(wav);
}

// A tone of f Hz for the first `on` seconds of every `period`.
std::string bursts(int hz, double on, double period) {
    return "if(lt(mod(t\\," + std::to_string(period) + ")\\," + std::to_string(on) + ")\\,0.5*sin(2*PI*" +
           std::to_string(hz) + "*t)\\,0)";
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 5 && std::string(argv[2]) == "--lesson") {
            // Speech-like: a 300 Hz tone in 2-second phrases with pauses.
            makeRealMedia(argv[1], bursts(300, 1.5, 2.0), std::stod(argv[3]), argv[4]);
            return 0;
        }
        if (argc != 4) {
            std::cerr << "usage: make_fixtures FFMPEG AMRENC OUTDIR | FFMPEG --lesson SECONDS OUT\n";
            return 2;
        }
        const std::string ffmpeg = argv[1];
        const fs::path dir = argv[3];
        fs::create_directories(dir);
        // Names and shapes are what the tests expect (player_test.cpp).
        makeRealMedia(ffmpeg, bursts(500, 0.3, 0.6), 0.6, dir / "clip.DLL");
        makeRealMedia(ffmpeg, bursts(1000, 0.5, 1.0), 1.0, dir / "other.DLL");
        makeRealMedia(ffmpeg, bursts(400, 60, 61), 60, dir / "long.DLL");
        makeAmr(ffmpeg, argv[2], bursts(700, 0.5, 1.0), 1.0, dir / "tone.amr");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "make_fixtures: " << e.what() << '\n';
        return 1;
    }
}
