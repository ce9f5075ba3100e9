// Calculator: a small sum is shown on a calculator's display; type its result
// on the keypad. Won the moment the typed digits spell the result (equals not
// needed); lost when equals is pressed on a wrong number, or when the time
// runs out first.
#pragma once

#include <string>

#include "engine/Layer.h"

namespace engine {
class LabelTTF;
}

class CalculatorGame : public engine::Layer {
public:
    static constexpr int kMaxDigits = 3;  // the largest result, 198, has three

    // A sum as shown on the display (leading blank included) and its result.
    struct Problem {
        int kind = 0;
        std::string question;
        int result = 0;
    };
    // The sum of `kind` (0 to 5) from the operands as drawn, in drawing order
    // (kinds with two operands ignore `third`); the swaps keep it at 0 or above.
    static Problem problemOf(int kind, int first, int second, int third = 0);
    // Draws a sum for `difficulty` from the uniform source: kinds 0 to 3 at 0
    // and 1, kinds 4 and 5 from 2 up.
    static Problem drawProblem(int difficulty);
    // The typed digits read as the C library's text-to-integer does: the
    // empty text is 0 and leading zeros count for nothing.
    static int typedValue(const std::string& typed);

    static CalculatorGame* create();
    bool init() override;
    void update(float dt) override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    void numberPressed(engine::Ref* sender);
    void erasePressed(engine::Ref* sender);
    void equalsPressed(engine::Ref* sender);
    bool checkResult() const;

    const std::string& getTypedText() const { return typedText; }
    engine::LabelTTF* getAnswerLabel() const { return answerLabel; }
    int getCorrectResult() const { return correctResult; }

private:
    void reportResult(bool won);

    std::string typedText;
    engine::LabelTTF* answerLabel = nullptr;  // child of the layer, not owned
    int correctResult = 0;
};
