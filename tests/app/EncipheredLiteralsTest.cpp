#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

/// One enciphered literal as written in a source file below src/.
struct Literal {
    std::string text;
    std::string file;
    int line = 0;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The bytes of one C++ string literal's body; fails the test on an escape it does not know.
std::string Unescape(const std::string& body, const std::string& where) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\') {
            out += body[i];
            continue;
        }
        const char e = body[++i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
        case '"':
        case '\'':
            out += e;
            break;
        case 'x': {
            std::size_t end = i + 1;
            while (end < body.size() && std::isxdigit(static_cast<unsigned char>(body[end])))
                ++end;
            out += static_cast<char>(std::stoi(body.substr(i + 1, end - i - 1), nullptr, 16));
            i = end - 1;
            break;
        }
        default:
            ADD_FAILURE() << where << ": escape \\" << e << " is not read by this test";
            break;
        }
    }
    return out;
}

/// Every CR_OBFUSCATE literal in the sources, adjacent pieces joined as the compiler joins them.
std::vector<Literal> EncipheredLiterals(const std::filesystem::path& src) {
    static const std::regex use(R"re(CR_OBFUSCATE\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\))re");
    static const std::regex piece(R"re("((?:[^"\\]|\\.)*)")re");
    std::vector<Literal> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string text = ReadFile(entry.path());
        for (std::sregex_iterator m(text.begin(), text.end(), use), end; m != end; ++m) {
            Literal literal;
            literal.file = std::filesystem::relative(entry.path(), src).string();
            literal.line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + m->position(0), '\n'));
            const std::string pieces = (*m)[1].str();
            const std::string where = literal.file + ":" + std::to_string(literal.line);
            for (std::sregex_iterator p(pieces.begin(), pieces.end(), piece); p != end; ++p)
                literal.text += Unescape((*p)[1].str(), where);
            found.push_back(std::move(literal));
        }
    }
    return found;
}

/// What the executable loads into memory: every section with bytes in the file that is mapped when it runs (code,
/// constants, initialised data). Symbol names and debug information are left out, since they name the functions that
/// return the literals ("ObstacleTag") without being text the program holds.
std::string LoadedBytes(const std::string& path) {
    const std::string file = ReadFile(path);
    if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 ||
        file[EI_CLASS] != ELFCLASS64) {
        ADD_FAILURE() << path << " is not a 64-bit ELF file";
        return {};
    }
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    std::string loaded;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        const std::size_t at = header.e_shoff + std::size_t{i} * header.e_shentsize;
        if (at + sizeof section > file.size()) {
            ADD_FAILURE() << path << ": section header " << i << " lies past the end of the file";
            return {};
        }
        std::memcpy(&section, file.data() + at, sizeof section);
        if (!(section.sh_flags & SHF_ALLOC) || section.sh_type == SHT_NOBITS)
            continue;
        if (section.sh_offset + section.sh_size > file.size()) {
            ADD_FAILURE() << path << ": section " << i << " lies past the end of the file";
            return {};
        }
        loaded.append(file, section.sh_offset, section.sh_size);
        loaded += '\0'; // No match across two sections.
    }
    return loaded;
}

bool IdentifierByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

/// Whether `text` stands in `bytes` other than inside a longer identifier: the executable's type names spell out the
/// functions of its lambdas ("CoinController9NextLevel"), which hold ordinary words without holding the literal.
bool HoldsAsText(const std::string& bytes, const std::string& text) {
    for (std::size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) {
        const bool joinsBefore = at > 0 && IdentifierByte(text.front()) && IdentifierByte(bytes[at - 1]);
        const std::size_t end = at + text.size();
        const bool joinsAfter = end < bytes.size() && IdentifierByte(text.back()) && IdentifierByte(bytes[end]);
        if (!joinsBefore && !joinsAfter)
            return true;
    }
    return false;
}

/// Literals that are also words of the program's own plain texts, so their presence says nothing about the cipher.
struct HeldElsewhere {
    std::string text;
    std::string why;
};
const std::vector<HeldElsewhere>& HeldElsewhereTable() {
    static const std::vector<HeldElsewhere> table = {
        {"cargorun", "the program's name: its help, its data folder, the component reference it prints"},
        {" of ", "the autoplay's report: \"autoplay: %d of %d levels won\""},
        {" delivered", "the autoplay's report: \"%d items delivered, %d retries\""},
        {" delivered, ", "the autoplay's report: \"%d items delivered, %d retries\""},
        {"Finish", "the renderer's table of GL entry points names glFinish \"Finish\""},
        {".png", "the suffix of the sprite files the image loader reads"},
    };
    return table;
}

TEST(EncipheredLiterals, NoneIsInTheExecutableAsPlainText) {
#ifdef CARGORUN_SANITIZED_EXE
    GTEST_SKIP() << "the sanitizer runtime in this build's executable holds words of its own (\"Heap\", \" into \")";
#endif
    const std::vector<Literal> literals = EncipheredLiterals(std::filesystem::path(CARGORUN_SOURCE_DIR) / "src");

    // Every folder that keeps enciphered literals is found; an empty scan would pass anything.
    std::set<std::string> folders;
    for (const Literal& l : literals)
        folders.insert(std::filesystem::path(l.file).begin()->string());
    for (const char* folder : {"collect", "devtools", "player", "progress", "shooter", "slicing", "ui"})
        EXPECT_TRUE(folders.count(folder)) << "no enciphered literal found in src/" << folder;

    const std::string binary = LoadedBytes(CARGORUN_EXE);
    ASSERT_GT(binary.size(), 100000u) << "cannot read " << CARGORUN_EXE;
    std::set<std::string> excused;
    for (const Literal& l : literals) {
        SCOPED_TRACE(l.file + ":" + std::to_string(l.line));
        // One or two characters stand in any executable.
        if (l.text.size() < 3)
            continue;
        const auto& table = HeldElsewhereTable();
        if (std::any_of(table.begin(), table.end(), [&](const HeldElsewhere& h) { return h.text == l.text; })) {
            excused.insert(l.text);
            continue;
        }
        EXPECT_FALSE(HoldsAsText(binary, l.text)) << "'" << l.text << "' is in the executable as plain text";
    }
    // An excuse no literal needs any more is dropped, so that the literal it named is checked again if it returns.
    for (const HeldElsewhere& h : HeldElsewhereTable())
        EXPECT_TRUE(excused.count(h.text)) << "'" << h.text << "' is no longer an enciphered literal";
}

} // namespace
