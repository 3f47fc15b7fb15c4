#include "input_generator.h"

#include <iconv.h>

#include <random>
#include <stdexcept>
#include <string_view>

namespace velmora::bench {

namespace {

constexpr std::size_t kMegabyte = 1000 * 1000;

std::size_t scaled(double megabytes, double scale)
{
    return static_cast<std::size_t>(megabytes * static_cast<double>(kMegabyte) * scale);
}

// Lines of 10 to 40 cells, about 3% page-number lines and 10% blank or
// white-space-only lines, CR LF endings. `cell` yields one cell's text.
template <class Cell>
std::string brl_like(std::size_t size, std::mt19937& random, Cell cell)
{
    std::string text;
    text.reserve(size + 64);
    int page = 1;
    while (text.size() < size) {
        const unsigned kind = random() % 100;
        if (kind < 3) {
            text += (kind == 0 ? ",p4#" : "p4#") + std::to_string(page++);
        } else if (kind < 8) {
            // blank
        } else if (kind < 13) {
            text += std::string(random() % 6, ' ') + (random() % 2 ? "\t" : "");
        } else {
            const unsigned cells = 10 + random() % 31;
            for (unsigned i = 0; i < cells; ++i) text += cell();
            if (random() % 4 == 0) text += "  ";
        }
        text += "\r\n";
    }
    return text;
}

std::string ascii_brl(std::size_t size, std::mt19937& random)
{
    static constexpr std::string_view kCells = "abcdefghijklmnopqrstuvwxyz0123456789,;:./?!'-#() {";
    return brl_like(size, random, [&] { return std::string(1, kCells[random() % kCells.size()]); });
}

std::string chinese_utf8(std::size_t size, std::mt19937& random)
{
    // Characters drawn from ordinary prose keep the detector's statistics realistic.
    static const std::vector<std::string> kCharacters = [] {
        const std::string prose =
            "點字是視障者閱讀與書寫的文字每一個點字方由六個點組成這份文件是一本書的點字版本轉譯員把每一頁"
            "整理好之後才交給讀者使用我們希望每一個檔案都保持原來的編碼與內容學校圖書館裡有很多老師和學生"
            "他們每天都在這裡看書寫作業討論問題時間過得很快大家都覺得非常有意思今天天氣很好我們一起去公園"
            "散步看見許多人在運動小朋友在草地上玩遊戲老人家坐在樹下聊天";
        std::vector<std::string> characters;
        for (std::size_t i = 0; i + 3 <= prose.size(); i += 3) characters.push_back(prose.substr(i, 3));
        return characters;
    }();
    return brl_like(size, random, [&] {
        if (random() % 8 == 0) return std::string(1, static_cast<char>('a' + random() % 26));
        return kCharacters[random() % kCharacters.size()];
    });
}

std::string to_big5(const std::string& utf8)
{
    const iconv_t cd = iconv_open("BIG5", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no BIG5 codec");
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* op = out.data();
    std::size_t out_left = out.size();
    while (in_left > 0) {
        if (iconv(cd, &in, &in_left, &op, &out_left) == static_cast<std::size_t>(-1) && in_left > 0) {
            // A character Big5 lacks: leave it out of the benchmark input.
            const unsigned char lead = static_cast<unsigned char>(*in);
            const std::size_t skip = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            in += skip;
            in_left -= skip;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace

std::vector<Input> generate_inputs(double scale)
{
    std::mt19937 random(20261215);
    std::vector<Input> inputs;
    inputs.push_back({"ascii-brl-100MB", ascii_brl(scaled(100, scale), random)});
    inputs.push_back({"utf8-chinese-50MB", chinese_utf8(scaled(50, scale), random)});
    inputs.push_back({"big5-chinese-20MB", to_big5(chinese_utf8(scaled(20, scale), random))});

    std::string blanks;
    blanks.reserve(scaled(40, scale));
    while (blanks.size() < scaled(40, scale)) blanks += random() % 3 ? "\r\n" : " \t\r\n";
    inputs.push_back({"hostile-blank-lines-40MB", std::move(blanks)});

    std::string pages;
    pages.reserve(scaled(40, scale) + 16);
    for (int page = 1; pages.size() < scaled(40, scale); ++page) {
        pages += (page % 5 ? "p4#" : ",p4#") + std::to_string(page % 1000) + "\r\n";
        if (page % 2) pages += "\r\n";
    }
    inputs.push_back({"hostile-page-lines-40MB", std::move(pages)});

    // One line with no terminator, full of substitution patterns and ending in white space.
    std::string line;
    line.reserve(scaled(100, scale) + 16);
    while (line.size() < scaled(100, scale)) line += "p#.ab{,' cd,8 ef ,0gh";
    line += "   \t";
    inputs.push_back({"hostile-one-line-100MB", std::move(line)});
    return inputs;
}

}  // namespace velmora::bench
