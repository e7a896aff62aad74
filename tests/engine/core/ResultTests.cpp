// engine::Result: a value or an error text, never both, never guessed from a string's content.
#include "engine/core/Assert.h"
#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Base {
    // Make hands out a Derived through a unique_ptr to Base, so deleting it needs the virtual
    // destructor.
    virtual ~Base() = default;
    virtual int Kind() const { return 1; }
};
struct Derived : Base {
    int Kind() const override { return 2; }
};

// Both outcomes leave through plain returns: Failure converts to the error side, the pointer to
// the value side. Kind() giving 2 later proves that the Derived object itself came through.
engine::Result<std::unique_ptr<Base>> Make(bool ok) {
    if (!ok) return engine::Failure("no base today");
    return std::make_unique<Derived>(); // a derived pointer converts like a plain return would
}

engine::Result<void> Check(int v) {
    if (v < 0) return engine::Failure("negative: " + std::to_string(v));
    // Empty braces build the successful result, as there is no value to give.
    return {};
}

// Turns assertions into exceptions for the duration of a test.
class ThrowingAsserts {
public:
    // SetAssertHandler returns the handler it replaces, which is kept for the destructor. Throwing
    // leaves the failing call at once, so a test can observe the assertion and carry on.
    ThrowingAsserts()
        : m_previous(engine::SetAssertHandler(
              [](const char*, const std::string& message, const char*, int) { throw std::logic_error(message); })) {}
    // Runs on every way out of the scope, exceptions included, so later tests get the earlier
    // handler back.
    ~ThrowingAsserts() { engine::SetAssertHandler(m_previous); }

private:
    engine::AssertHandler m_previous;
};

} // namespace

TEST(Result, HoldsAMoveOnlyValueOrAnError) {
    auto good = Make(true);
    ASSERT_FALSE(good.HasError());
    EXPECT_EQ(good->get()->Kind(), 2);
    // The pointer cannot be copied, so the result is cast to an rvalue to let Get move it out;
    // good should not be read for its value afterwards.
    std::unique_ptr<Base> taken = std::move(good).Get();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Kind(), 2);

    auto bad = Make(false);
    ASSERT_TRUE(bad.HasError());
    EXPECT_FALSE(bad.Ok());
    EXPECT_EQ(bad.Error(), "no base today");
}

TEST(Result, AStringValueIsNeverTakenForAnError) {
    // The old convention read "" as success and any text as a failure; here the two are apart
    // whatever the text holds.
    engine::Result<std::string> emptyValue = std::string();
    engine::Result<std::string> textValue = std::string("unknown setting 'x'");
    // Failure with no text is still a failure, so callers have to ask Ok() or HasError() and not
    // test whether the message is empty.
    engine::Result<std::string> emptyError = engine::Failure("");
    EXPECT_TRUE(emptyValue.Ok());
    EXPECT_EQ(*emptyValue, "");
    EXPECT_TRUE(textValue.Ok());
    EXPECT_EQ(*textValue, "unknown setting 'x'");
    EXPECT_TRUE(emptyError.HasError());
    EXPECT_EQ(emptyError.Error(), "");
}

TEST(Result, VoidResultsSucceedByDefaultAndCarryTheirReason) {
    struct Case {
        int value;
        bool failed;
        const char* error;
    } cases[] = {
        {0, false, ""},
        {5, false, ""},
        {-3, true, "negative: -3"},
    };
    for (const auto& c : cases) {
        auto r = Check(c.value);
        EXPECT_EQ(r.HasError(), c.failed) << c.value;
        // Error() is read only for failed rows, because asking a success for its error trips an
        // assertion.
        if (c.failed) {
            EXPECT_EQ(r.Error(), c.error);
        }
    }
    engine::Result<void> silentFailure = engine::Failure("");
    EXPECT_TRUE(silentFailure.HasError());
}

TEST(Result, MovingMovesTheValueWithoutCopyingIt) {
    std::vector<int> big(1000, 7);
    // Moving a vector hands over its buffer, so the address stays the same through the move in,
    // the move between results and the move out. A copy at any step would allocate another buffer
    // and change it.
    const int* data = big.data();
    engine::Result<std::vector<int>> r = std::move(big);
    engine::Result<std::vector<int>> moved = std::move(r);
    std::vector<int> out = std::move(moved).Get();
    EXPECT_EQ(out.data(), data);
    EXPECT_EQ(out.size(), 1000u);
}

TEST(Result, ValueOrFallsBackOnlyOnFailure) {
    engine::Result<int> good = 4;
    engine::Result<int> bad = engine::Failure("nope");
    EXPECT_EQ(good.ValueOr(9), 4);
    EXPECT_EQ(bad.ValueOr(9), 9);
    engine::Result<int> zero = 0; // a value that reads false is still a value
    EXPECT_EQ(zero.ValueOr(9), 0);
}

TEST(Result, ReadingTheWrongSideIsAProgrammersBug) {
    // Has to come before the reads below, since the throwing handler is what EXPECT_THROW relies
    // on.
    ThrowingAsserts asserts;
    engine::Result<int> bad = engine::Failure("disk full");
    engine::Result<int> good = 1;
    engine::Result<void> fine;
    // The casts to void mark the results as deliberately unused. Get() and * are both tried, as
    // each is its own way to the value.
    EXPECT_THROW((void)bad.Get(), std::logic_error);
    EXPECT_THROW((void)*bad, std::logic_error);
    EXPECT_THROW((void)good.Error(), std::logic_error);
    EXPECT_THROW((void)fine.Error(), std::logic_error);
    // EXPECT_THROW checks only the type, so the read is repeated to look at the message. That it
    // throws at all was settled above.
    try {
        (void)bad.Get();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("disk full"), std::string::npos) << "the assertion names the error";
    }
}
