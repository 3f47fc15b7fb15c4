/*
 * Builds the benchmark inputs in memory, each as one string, from a fixed seed or a fixed pattern.
 * input_recipes hands out functions, so nothing is built until a caller runs one with a scale,
 * which becomes a target size in bytes. Most of them go through brl_document, which loops over the
 * lines and calls back for the content ones. It and the callback draw from the same generator, so
 * adding, dropping or reordering a draw changes what comes after it.
 */
#include "input_generator.h"

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string_view>

namespace velmora::bench {

namespace {

constexpr std::size_t kMegabyte = 1000 * 1000;

// Drops any fraction of a byte: 52 megabytes at scale 0.5 give 26,000,000.
std::size_t scaled(double megabytes, double scale)
{
    return static_cast<std::size_t>(megabytes * static_cast<double>(kMegabyte) * scale);
}

// Characters of ordinary Chinese prose, which keep the detector's statistics
// realistic, in UTF-8 and in Big5, in the same order. The Big5 bytes are
// written out so that the generator needs no converter on any platform.
constexpr std::string_view kProseUtf8 =
    "點字是視障者閱讀與書寫的文每一個方由六組成這份件本版轉譯員把頁整理好之後才交給使用我們希望檔案都"
    "保持原來編碼內容學校圖館裡有很多老師和生他天在看作業討論問題時間過得快大家覺非常意思今氣起去公園"
    "散步見許人運動小朋友草地上玩遊戲坐樹下聊";
// Every byte is an escape, even one that is plain ASCII, because a hex escape takes in all hex
// digits after it: \xA8 followed by a literal C instead of \x43 would be read as one number.
constexpr std::string_view kProseBig5 =
    "\xC2\x49\xA6\x72\xAC\x4F\xB5\xF8\xBB\xD9\xAA\xCC\xBE\x5C\xC5\xAA\xBB\x50\xAE\xD1\xBC\x67\xAA\xBA\xA4\xE5\xA8"
    "\x43\xA4\x40\xAD\xD3\xA4\xE8\xA5\xD1\xA4\xBB\xB2\xD5\xA6\xA8\xB3\x6F\xA5\xF7\xA5\xF3\xA5\xBB\xAA\xA9\xC2\xE0"
    "\xC4\xB6\xAD\xFB\xA7\xE2\xAD\xB6\xBE\xE3\xB2\x7A\xA6\x6E\xA4\xA7\xAB\xE1\xA4\x7E\xA5\xE6\xB5\xB9\xA8\xCF\xA5"
    "\xCE\xA7\xDA\xAD\xCC\xA7\xC6\xB1\xE6\xC0\xC9\xAE\xD7\xB3\xA3\xAB\x4F\xAB\xF9\xAD\xEC\xA8\xD3\xBD\x73\xBD\x58"
    "\xA4\xBA\xAE\x65\xBE\xC7\xAE\xD5\xB9\xCF\xC0\x5D\xB8\xCC\xA6\xB3\xAB\xDC\xA6\x68\xA6\xD1\xAE\x76\xA9\x4D\xA5"
    "\xCD\xA5\x4C\xA4\xD1\xA6\x62\xAC\xDD\xA7\x40\xB7\x7E\xB0\x51\xBD\xD7\xB0\xDD\xC3\x44\xAE\xC9\xB6\xA1\xB9\x4C"
    "\xB1\x6F\xA7\xD6\xA4\x6A\xAE\x61\xC4\xB1\xAB\x44\xB1\x60\xB7\x4E\xAB\xE4\xA4\xB5\xAE\xF0\xB0\x5F\xA5\x68\xA4"
    "\xBD\xB6\xE9\xB4\xB2\xA8\x42\xA8\xA3\xB3\x5C\xA4\x48\xB9\x42\xB0\xCA\xA4\x70\xAA\x42\xA4\xCD\xAF\xF3\xA6\x61"
    "\xA4\x57\xAA\xB1\xB9\x43\xC0\xB8\xA7\xA4\xBE\xF0\xA4\x55\xB2\xE1";
constexpr std::size_t kProseCharacters = kProseUtf8.size() / 3;
// Stops the build when a character is added to one string only, which would let an index run past
// the shorter one. The order is not checked.
static_assert(kProseUtf8.size() == 3 * kProseCharacters && kProseBig5.size() == 2 * kProseCharacters);

enum class Chinese { utf8, big5 };

std::string_view prose_character(std::size_t index, Chinese encoding)
{
    // The index must be below kProseCharacters. Index 1 is bytes 3 to 5 in UTF-8, bytes 2 and 3 in
    // Big5.
    return encoding == Chinese::utf8 ? kProseUtf8.substr(3 * index, 3) : kProseBig5.substr(2 * index, 2);
}

// Braille ASCII: mostly letters, with the digits and signs that stand for
// contractions, capitals and numbers.
void append_braille_line(std::string& text, std::mt19937& random)
{
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view kSigns = ",'#.-;:/?!()&=*<>%$+@^_\"0123456789";
    // A target of 10 to 40 cells, tested only before a word is begun: at 39 of 40, a space and a
    // word of eight still follow, making 48.
    const std::size_t cells = 10 + random() % 31;
    const std::size_t start = text.size();
    while (text.size() - start < cells) {
        if (text.size() > start) text += ' ';
        const unsigned word = 1 + random() % 8;
        for (unsigned i = 0; i < word; ++i) {
            text += random() % 4 ? kLetters[random() % kLetters.size()] : kSigns[random() % kSigns.size()];
        }
    }
    // Now and then the text the substitutions look for.
    if (random() % 50 == 0) text += " {,' ";
    if (random() % 4 == 0) text += "  ";
}

void append_chinese_line(std::string& text, std::mt19937& random, Chinese encoding)
{
    const unsigned characters = 6 + random() % 20;
    for (unsigned i = 0; i < characters; ++i) {
        if (random() % 8 == 0) {
            text += static_cast<char>('a' + random() % 26);
        } else {
            text += prose_character(random() % kProseCharacters, encoding);
        }
    }
}

// About 3% page-number lines and 10% blank or white-space-only lines, CR LF
// endings; `content(text, line)` appends the content of line number `line`.
template <class Content>
std::string brl_document(std::size_t size, std::mt19937& random, Content content)
{
    std::string text;
    // The size is tested only before a line, so the text can run past it by less than one line.
    // The longest here, 25 UTF-8 characters and CR LF, is 77 bytes, so the buffer need not grow.
    text.reserve(size + 256);
    int page = 1;
    for (std::uint64_t line = 1; text.size() < size; ++line) {
        const unsigned kind = random() % 100;
        if (kind < 3) {
            // The kind is also the index, so the number of markers must match the bound of 3
            // above.
            static constexpr std::string_view kMarkers[] = {"p#.", "p4#", ",p4#"};
            text += kMarkers[kind];
            // Page 999 is followed by 0, then 1.
            text += std::to_string(page++ % 1000);
        } else if (kind < 8) {
            // blank
        } else if (kind < 13) {
            text += std::string(random() % 6, ' ') + (random() % 2 ? "\t" : "");
        } else {
            content(text, line);
        }
        text += "\r\n";
    }
    return text;
}

std::string ascii_brl(double megabytes, double scale, std::uint32_t seed)
{
    std::mt19937 random(seed);
    return brl_document(scaled(megabytes, scale), random,
                        [&](std::string& text, std::uint64_t) { append_braille_line(text, random); });
}

// Braille with a Chinese title in Big5 every 1,000 lines.
std::string big5_titles(double scale)
{
    std::mt19937 random(2);
    return brl_document(scaled(100, scale), random, [&](std::string& text, std::uint64_t line) {
        // Blank and page-number lines are counted too, and where a thousandth line is one of
        // those, its title is left out. A text under 1,000 lines has no title.
        if (line % 1000 == 0) {
            append_chinese_line(text, random, Chinese::big5);
        } else {
            append_braille_line(text, random);
        }
    });
}

// Braille with one two-character Big5 word at the start of a line halfway through.
std::string one_big5_word(double scale)
{
    std::string text = ascii_brl(52, scale, 3);
    const std::size_t line_end = text.find("\r\n", text.size() / 2);
    // Empty text, as scale 0 gives, ends up here.
    if (line_end == std::string::npos) throw std::logic_error("the braille text has no line halfway through");
    const std::string word = std::string(prose_character(0, Chinese::big5)) + std::string(prose_character(1, Chinese::big5));
    // Past the CR LF, so the word opens the next line. Its bytes C2 49 A6 72 hold the only two in
    // the text that are not ASCII.
    text.insert(line_end + 2, word + " ");
    return text;
}

std::string dense_big5(double scale)
{
    std::mt19937 random(4);
    return brl_document(scaled(50, scale), random,
                        [&](std::string& text, std::uint64_t) { append_chinese_line(text, random, Chinese::big5); });
}

// Braille with every third content line Chinese, in UTF-8.
std::string utf8_third_chinese(double scale)
{
    std::mt19937 random(5);
    // Counted here because the line number passed in also counts lines without content.
    std::uint64_t content_lines = 0;
    return brl_document(scaled(50, scale), random, [&](std::string& text, std::uint64_t) {
        if (++content_lines % 3 == 0) {
            append_chinese_line(text, random, Chinese::utf8);
        } else {
            append_braille_line(text, random);
        }
    });
}

std::string blank_lines(double scale)
{
    std::mt19937 random(6);
    std::string blanks;
    // The last piece added can overshoot by up to three bytes.
    blanks.reserve(scaled(40, scale) + 4);
    while (blanks.size() < scaled(40, scale)) blanks += random() % 3 ? "\r\n" : " \t\r\n";
    return blanks;
}

std::string page_lines(double scale)
{
    std::string pages;
    pages.reserve(scaled(40, scale) + 16);
    for (int page = 1; pages.size() < scaled(40, scale); ++page) {
        // Pages 4 to 6 give p4#4, then ,p4#5 and a blank line, then p4#6: a comma on every fifth,
        // a blank line after each odd one.
        pages += (page % 5 ? "p4#" : ",p4#") + std::to_string(page % 1000) + "\r\n";
        if (page % 2) pages += "\r\n";
    }
    return pages;
}

// One line with no terminator, full of substitution patterns and ending in white space.
std::string one_line(double scale)
{
    std::string line;
    line.reserve(scaled(100, scale) + 32);
    while (line.size() < scaled(100, scale)) line += "p#.ab{,' cd,8 ef ,0gh";
    // Added after the loop, so the line ends in white space at any scale.
    line += "   \t";
    return line;
}

}  // namespace

std::vector<InputRecipe> input_recipes()
{
    return {
        {"ascii-brl-100MB", Detection::any, [](double scale) { return ascii_brl(100, scale, 1); }},
        {"big5-titles-100MB", Detection::big5, big5_titles},
        {"ascii-one-big5-word-52MB", Detection::weak_guess, one_big5_word},
        {"big5-dense-50MB", Detection::big5, dense_big5},
        {"utf8-third-chinese-50MB", Detection::any, utf8_third_chinese},
        {"hostile-blank-lines-40MB", Detection::any, blank_lines},
        {"hostile-page-lines-40MB", Detection::any, page_lines},
        {"hostile-one-line-100MB", Detection::any, one_line},
    };
}

}  // namespace velmora::bench
