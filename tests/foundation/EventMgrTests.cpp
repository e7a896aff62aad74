/*
 * Drives the static event bus with plain functions that append numbers to one shared vector, so
 * both the order and the number of handler runs can be compared as a list. Both the vector and the
 * bus outlive a single test: the tests empty the vector before raising and take their handlers off
 * again at the end. Failure paths are checked by exception type, and then by raising once more or
 * asking for the entry, to show what the bus still holds.
 */
#include "foundation/EventMgr.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {
std::vector<int> g_calls;
void First() { g_calls.push_back(1); }
void Second() { g_calls.push_back(2); }
void WithPayload(int v) { g_calls.push_back(v); }
void Boom() { throw std::runtime_error("handler failed"); }
using H = EventMgr::Handler;
} // namespace

// Each test uses ids no other test uses: the bus keeps its entries for the process.
TEST(EventMgrTest, RaisesInOrderRunsDuplicatesAndRemovesTheLatest) {
    g_calls.clear();
    const EventId id = EventId::TimeYearChange;
    EventMgr::CallEvent(id); // never registered: nothing
    // Removing from an id without an entry must neither throw nor create one, which the HasEntry
    // check below confirms.
    EventMgr::RemoveHandler(id, H::Bind<&First>());
    EXPECT_FALSE(EventMgr::HasEntry(id));
    EventMgr::AddHandler(id, H::Bind<&First>());
    EventMgr::AddHandler(id, H::Bind<&Second>());
    EventMgr::AddHandler(id, H::Bind<&First>());
    EventMgr::CallEvent(id);
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2, 1}));
    g_calls.clear();
    // The list is First, Second, First. Dropping the latest First leaves 1, 2; dropping the
    // earliest would leave 2, 1, so the expected vector tells the two apart.
    EventMgr::RemoveHandler(id, H::Bind<&First>());
    EventMgr::CallEvent(id);
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2}));
    EventMgr::RemoveHandler(id, H::Bind<&First>());
    EventMgr::RemoveHandler(id, H::Bind<&Second>());
    EventMgr::RemoveHandler(id, H::Bind<&Second>()); // not there: unchanged
    g_calls.clear();
    EventMgr::CallEvent(id);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(EventMgr::HasEntry(id)) << "the entry stays when its list is empty";
    EventMgr::AddHandler(id, H::Bind<&Second>());
    EventMgr::CallEvent(id);
    EXPECT_EQ(g_calls, (std::vector<int>{2}));
    EventMgr::RemoveHandler(id, H::Bind<&Second>());
}

TEST(EventMgrTest, EmptyHandlersAndMismatchedPayloadKindsFail) {
    try {
        EventMgr::AddHandler(EventId::TimeSeasonChange, H());
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "要添加的事件是空的");
    }
    try {
        EventMgr::RemoveHandler(EventId::TimeSeasonChange, H());
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "要移除的事件是空的");
    }
    // Both empty-handler calls must be refused before an entry is made for the id.
    EXPECT_FALSE(EventMgr::HasEntry(EventId::TimeSeasonChange));
    g_calls.clear();
    const EventId id = EventId::TimeMonthChange;
    EventMgr::AddHandler<int>(id, EventMgr::HandlerOf<int>::Bind<&WithPayload>());
    // The first registration fixes the payload kind of the id to int, so adding or raising without
    // a payload is a logic_error until the end of the process.
    EXPECT_THROW(EventMgr::AddHandler(id, H::Bind<&First>()), std::logic_error);
    EXPECT_THROW(EventMgr::CallEvent(id), std::logic_error);
    EventMgr::CallEvent<int>(id, 42);
    EXPECT_EQ(g_calls, (std::vector<int>{42})) << "the entry is unchanged by the failed calls";
    EventMgr::RemoveHandler<int>(id, EventMgr::HandlerOf<int>::Bind<&WithPayload>());
}

TEST(EventMgrTest, AFailingHandlerStopsTheRaiseAndReachesTheCaller) {
    g_calls.clear();
    const EventId id = EventId::TimeWeekChange;
    EventMgr::AddHandler(id, H::Bind<&First>());
    EventMgr::AddHandler(id, H::Bind<&Boom>());
    EventMgr::AddHandler(id, H::Bind<&Second>());
    EXPECT_THROW(EventMgr::CallEvent(id), std::runtime_error);
    // Second is missing from the list: the exception leaves CallEvent at Boom, after First has
    // already run, and First's effect is not undone.
    EXPECT_EQ(g_calls, (std::vector<int>{1}));
    EventMgr::RemoveHandler(id, H::Bind<&First>());
    EventMgr::RemoveHandler(id, H::Bind<&Boom>());
    EventMgr::RemoveHandler(id, H::Bind<&Second>());
}
