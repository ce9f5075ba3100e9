// The bot on the calculator: read the sum on the display, work it out, and
// key its digits in one by one; whatever the display shows that does not
// begin the answer is erased first.
#include <cctype>
#include <string>
#include <vector>

#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Label.h"
#include "engine/Menu.h"

namespace bot {

namespace {

void collectLabels(engine::Node* root, std::vector<engine::LabelTTF*>& out) {
    if (auto* label = dynamic_cast<engine::LabelTTF*>(root)) out.push_back(label);
    for (engine::Node* child : root->getChildren()) collectLabels(child, out);
}

// The value of a sum written as numbers joined by "+", "-" and "*" (the
// product binds first), or false when the text is no sum.
bool evaluate(const std::string& text, int& value) {
    std::vector<int> numbers;
    std::vector<char> operators;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    for (;;) {
        skipBlanks();
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        int n = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) n = n * 10 + (text[i++] - '0');
        numbers.push_back(n);
        skipBlanks();
        if (i >= text.size()) break;
        const char op = text[i++];
        if (op != '+' && op != '-' && op != '*') return false;
        operators.push_back(op);
    }
    if (operators.empty()) return false;
    // Products first, then sums and differences from the left.
    std::vector<int> terms{numbers[0]};
    std::vector<char> signs;
    for (std::size_t k = 0; k < operators.size(); ++k) {
        if (operators[k] == '*') {
            terms.back() *= numbers[k + 1];
        } else {
            signs.push_back(operators[k]);
            terms.push_back(numbers[k + 1]);
        }
    }
    value = terms[0];
    for (std::size_t k = 0; k < signs.size(); ++k) value += signs[k] == '+' ? terms[k + 1] : -terms[k + 1];
    return true;
}

class CalculatorStrategy : public Strategy {
public:
    std::optional<engine::Vec2> chooseTap(const View& view) override {
        std::vector<engine::LabelTTF*> labels;
        collectLabels(view.screen, labels);
        bool found = false;
        int result = 0;
        std::string typed;
        for (engine::LabelTTF* label : labels) {
            if (!isShown(label)) continue;
            int value = 0;
            if (evaluate(label->getString(), value)) {
                found = true;
                result = value;
            } else {
                typed = label->getString();  // the display's answer side
            }
        }
        if (!found || result < 0) return std::nullopt;
        const std::string answer = std::to_string(result);
        if (typed == answer) return std::nullopt;
        std::string key;
        if (answer.compare(0, typed.size(), typed) == 0 && typed.size() < answer.size()) {
            key = "6CalculatorGame/" + std::string(1, answer[typed.size()]) + ".png";
        } else {
            key = "6CalculatorGame/erase.png";
        }
        if (engine::MenuItemImage* item = findButton(view.screen, {key})) return onScreen(item);
        return std::nullopt;
    }
};

}  // namespace

std::unique_ptr<Strategy> makeCalculatorStrategy() { return std::make_unique<CalculatorStrategy>(); }

}  // namespace bot
