/*
 * Checks a registry of file handles and a list of error hooks, both held in the state that
 * registers() returns. The handles form a linked list from ft_start, with ft_last pointing at its
 * tail; the hooks are texts counted from 1. The tests change this state through free functions and
 * read it back as strings through rows() and hooks(), so an expected list also fixes the order.
 * They count on an empty registry at their start.
 */
#include "base/termination_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_list_str.h"
#include "support/run_state.h"

namespace {

using namespace termination_types;
using run_state::contains;
using run_state::run;

class Registry : public run_state::dir_test {
protected:
    // The registry as (unit, description, action) rows, checking the last link on the way.
    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        const file_termination* last = nullptr;
        for (const file_termination* n = registers().ft_start.get(); n != nullptr; n = n->next.get()) {
            // The stored texts are padded with blanks to their widths, so they are trimmed here;
            // "created" is held as 50 characters.
            out.push_back(std::to_string(n->unit_nr) + "|" + std::string(fixed::trim(n->file_description)) + "|" +
                          std::string(fixed::trim(n->faction)));
            last = n;
        }
        // last is still null when there are no nodes, so an emptied list must have a null ft_last
        // too. EXPECT is needed here, as ASSERT macros work only in functions that return void.
        EXPECT_EQ(registers().ft_last, last);
        return out;
    }

    static std::vector<std::string> hooks() {
        std::vector<std::string> out;
        auto& list = registers().extra_output;
        // A list that was never filled reports size -1, which skips the loop and gives an empty
        // result.
        for (int32_t i = 1; i <= kv_list_str::list_str_size(list); ++i) {
            out.push_back(kv_list_str::list_str_get(list, i).chars());
        }
        return out;
    }
};

TEST_F(Registry, KeepsRegistrationOrderAndRemovesTheFirstMatch) {
    add_file_handle(51, "created", "keep", "a.txt");
    add_file_handle(52, "created", "keep", "b.txt");
    add_file_handle(51, "again", "delete", "a2.txt");
    EXPECT_EQ(rows(), (std::vector<std::string>{"51|created|keep", "52|created|keep", "51|again|delete"}));

    // Unit 51 stands at the head and at the tail. Only the head goes, so ft_start has to move on
    // to 52.
    delete_file_handle(51);
    EXPECT_EQ(rows(), (std::vector<std::string>{"52|created|keep", "51|again|delete"}));
    delete_file_handle(51);  // the last node: its predecessor becomes last
    EXPECT_EQ(rows(), (std::vector<std::string>{"52|created|keep"}));
    // Unit 99 is not registered; the list must stay whole, as the next call still has to find 52.
    delete_file_handle(99);
    delete_file_handle(52);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(registers().ft_start);

    add_file_handle(53, "created", "keep", "c.txt");  // a new registry after emptying
    EXPECT_EQ(rows(), (std::vector<std::string>{"53|created|keep"}));
}

TEST_F(Registry, TextsAreCutOrFilledToTheirWidths) {
    // 60, 16 and 90 characters are cut to 50, 10 and 80; "keep-this-action" loses its last six.
    add_file_handle(51, std::string(60, 'd'), "keep-this-action", std::string(90, 'n'));
    add_file_handle(52, "", "", "");
    const file_termination& first = *registers().ft_start;
    EXPECT_EQ(first.file_description, std::string(50, 'd'));
    EXPECT_EQ(first.faction, "keep-this-");
    EXPECT_EQ(first.fname, std::string(80, 'n'));
    const file_termination& second = *first.next;
    EXPECT_EQ(second.file_description, std::string(50, ' '));
    EXPECT_EQ(second.fname, std::string(80, ' '));
}

TEST_F(Registry, SetFileHandleChangesTheFirstNodeOrSaysItIsMissing) {
    add_file_handle(51, "created", "keep", "a.txt");
    add_file_handle(51, "created", "keep", "a.txt");
    set_file_handle(51, "AXS split", "delete");
    EXPECT_EQ(rows(), (std::vector<std::string>{"51|AXS split|delete", "51|created|keep"}));

    const auto o = run([] { set_file_handle(77, "split ", "delete"); });
    EXPECT_EQ(o.out, "  Unit Number           77  with description split  not in list\n");
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(Registry, BrokenLinksStopTheRunAsAnInternalError) {
    add_file_handle(51, "created", "keep", "a.txt");
    registers().ft_last->next = std::make_unique<file_termination>();  // a node past the last
    // The capture must begin before the run: the STOP line goes to stderr, while the longer
    // account is in o.out.
    testing::internal::CaptureStderr();
    const auto o = run([] { add_file_handle(52, "created", "keep", "b.txt"); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(err, "STOP FILE_TERMINATION: next of last should not be associated\n");
    EXPECT_TRUE(contains(o.out, "(E-FILE_TERMINATION: next of last should not be associated)")) << o.out;
    EXPECT_TRUE(contains(o.out, "  A fatal error has occurred while running this program.")) << o.out;
}

TEST_F(Registry, HooksStackAndLeaveOneActivationAtATime) {
    deactivate_error_handling("IsSlave");  // before any activation: nothing happens
    EXPECT_EQ(kv_list_str::list_str_size(registers().extra_output), -1);

    activate_error_handling("mggseqb1_sing");
    activate_error_handling("IsSlave");
    // A repeated name is kept as a second entry, so it takes two deactivations to remove it.
    activate_error_handling("mggseqb1_sing");
    EXPECT_EQ(hooks(), (std::vector<std::string>{"mggseqb1_sing", "IsSlave", "mggseqb1_sing"}));

    deactivate_error_handling("never");
    deactivate_error_handling("MGGSEQB1_SING");  // names compare without regard to case
    EXPECT_EQ(hooks(), (std::vector<std::string>{"IsSlave", "mggseqb1_sing"}));
    deactivate_error_handling("mggseqb1_sing");
    EXPECT_EQ(hooks(), (std::vector<std::string>{"IsSlave"}));
}

TEST_F(Registry, PrintAndDestroy) {
    add_file_handle(51, "created", "keep", "a.txt");
    const auto o = run([] { print_file_handles(); });
    EXPECT_TRUE(contains(o.out, "51 created")) << o.out;
    destroy_file_termination_type();
    // rows() also checks that ft_last was cleared along with ft_start.
    EXPECT_TRUE(rows().empty());
}

}  // namespace
