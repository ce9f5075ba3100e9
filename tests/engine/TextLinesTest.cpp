// Lines and words split without a stream read as std::getline and operator>>
// read them (the input scripts and the online host's files were read with
// streams; a difference would change what a file means).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/TextLines.h"

namespace {

std::vector<std::string> streamLines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> streamWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

TEST(TextLines, LinesAndWordsAreTheStreamsOwn) {
    using namespace std::string_literals;
    const std::vector<std::string> texts = {
        "",
        "\n",
        "\n\n",
        "one",
        "one\n",
        "one\ntwo",
        "one\n\ntwo\n",
        "crlf\r\nlines\r\n",
        "  lead and trail  \n\t tabs\tand\vvertical\fform feeds \r\n",
        "no\x85" "break\xa0space\xff bytes",
        "a nul\0inside\nand after"s,
        "# a comment\n100 down 10 20  # the rest\n",
        "   \n \t \n",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(engine::linesOf(text), streamLines(text)) << "[" << text << "]";
        for (const std::string& line : streamLines(text))
            EXPECT_EQ(engine::wordsOf(line), streamWords(line)) << "[" << line << "]";
        EXPECT_EQ(engine::wordsOf(text), streamWords(text)) << "[" << text << "]";
    }
}
