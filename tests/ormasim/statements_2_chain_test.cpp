// The statement routines of the trade, equivalent-variation, welfare-decomposition, summary and
// balance-check sequencers: their generated bodies against a plain reference in double over small
// random stores, in call order (later routines read earlier results from their own side's store),
// over three set-size layouts (one with empty sets).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ormasim/generated/sequencers.h"
#include "statements_2_context.h"
#include "statements_2_reference.h"

namespace statements_2_copy::ormasim {
namespace gen = ::ormasim::gen;
}
namespace statements_2_copy {
#include "ormasim/generated/m00021-m00030.cpp"  // NOLINT(bugprone-suspicious-include)
}  // namespace statements_2_copy

namespace statements_2_test {
namespace {

using body = void (*)(context&);
// The number is pasted as text behind s00, so B(298) is the address of body_s00298 instantiated
// for this test's context. The argument has to be a three-digit literal, because a variable or an
// expression would be pasted by its spelling and name no routine.
#define B(n) &statements_2_copy::ormasim::body_s00##n<context>

// Every routine in call order, with the coefficient it writes.
const std::vector<std::pair<int32_t, body>>& bodies() {
    // A vector rather than a map, because the sequence itself matters: a routine moved ahead of
    // one whose result it reads would work on the random starting values instead. The numbers run
    // from 298 to 466 without a gap, and each also serves as the key into written() and
    // references(), so a new entry needs a partner in both.
    static const std::vector<std::pair<int32_t, body>> b = {
        {298, B(298)}, {299, B(299)}, {300, B(300)}, {301, B(301)}, {302, B(302)}, {303, B(303)},
        {304, B(304)}, {305, B(305)}, {306, B(306)}, {307, B(307)}, {308, B(308)}, {309, B(309)},
        {310, B(310)}, {311, B(311)}, {312, B(312)}, {313, B(313)}, {314, B(314)}, {315, B(315)},
        {316, B(316)}, {317, B(317)}, {318, B(318)}, {319, B(319)}, {320, B(320)}, {321, B(321)},
        {322, B(322)}, {323, B(323)}, {324, B(324)}, {325, B(325)}, {326, B(326)}, {327, B(327)},
        {328, B(328)}, {329, B(329)}, {330, B(330)}, {331, B(331)}, {332, B(332)}, {333, B(333)},
        {334, B(334)}, {335, B(335)}, {336, B(336)}, {337, B(337)}, {338, B(338)}, {339, B(339)},
        {340, B(340)}, {341, B(341)}, {342, B(342)}, {343, B(343)}, {344, B(344)}, {345, B(345)},
        {346, B(346)}, {347, B(347)}, {348, B(348)}, {349, B(349)}, {350, B(350)}, {351, B(351)},
        {352, B(352)}, {353, B(353)}, {354, B(354)}, {355, B(355)}, {356, B(356)}, {357, B(357)},
        {358, B(358)}, {359, B(359)}, {360, B(360)}, {361, B(361)}, {362, B(362)}, {363, B(363)},
        {364, B(364)}, {365, B(365)}, {366, B(366)}, {367, B(367)}, {368, B(368)}, {369, B(369)},
        {370, B(370)}, {371, B(371)}, {372, B(372)}, {373, B(373)}, {374, B(374)}, {375, B(375)},
        {376, B(376)}, {377, B(377)}, {378, B(378)}, {379, B(379)}, {380, B(380)}, {381, B(381)},
        {382, B(382)}, {383, B(383)}, {384, B(384)}, {385, B(385)}, {386, B(386)}, {387, B(387)},
        {388, B(388)}, {389, B(389)}, {390, B(390)}, {391, B(391)}, {392, B(392)}, {393, B(393)},
        {394, B(394)}, {395, B(395)}, {396, B(396)}, {397, B(397)}, {398, B(398)}, {399, B(399)},
        {400, B(400)}, {401, B(401)}, {402, B(402)}, {403, B(403)}, {404, B(404)}, {405, B(405)},
        {406, B(406)}, {407, B(407)}, {408, B(408)}, {409, B(409)}, {410, B(410)}, {411, B(411)},
        {412, B(412)}, {413, B(413)}, {414, B(414)}, {415, B(415)}, {416, B(416)}, {417, B(417)},
        {418, B(418)}, {419, B(419)}, {420, B(420)}, {421, B(421)}, {422, B(422)}, {423, B(423)},
        {424, B(424)}, {425, B(425)}, {426, B(426)}, {427, B(427)}, {428, B(428)}, {429, B(429)},
        {430, B(430)}, {431, B(431)}, {432, B(432)}, {433, B(433)}, {434, B(434)}, {435, B(435)},
        {436, B(436)}, {437, B(437)}, {438, B(438)}, {439, B(439)}, {440, B(440)}, {441, B(441)},
        {442, B(442)}, {443, B(443)}, {444, B(444)}, {445, B(445)}, {446, B(446)}, {447, B(447)},
        {448, B(448)}, {449, B(449)}, {450, B(450)}, {451, B(451)}, {452, B(452)}, {453, B(453)},
        {454, B(454)}, {455, B(455)}, {456, B(456)}, {457, B(457)}, {458, B(458)}, {459, B(459)},
        {460, B(460)}, {461, B(461)}, {462, B(462)}, {463, B(463)}, {464, B(464)}, {465, B(465)},
        {466, B(466)}};
    return b;
}
// Tells the test which coefficient to compare once a routine has run.
const std::map<int32_t, int32_t>& written() {
    // Several routines may build up one coefficient: 373 to 380 all write 366, so 366 is compared
    // eight times, after each step, and the first difference points to the step that caused it.
    static const std::map<int32_t, int32_t> w = {{298, 293}, {299, 294}, {300, 295}, {301, 296}, {302, 297}, {303, 298}, {304, 299}, {305, 300}, {306, 301}, {307, 302}, {308, 303}, {309, 304}, {310, 304}, {311, 305}, {312, 306}, {313, 307}, {314, 308}, {315, 309}, {316, 310}, {317, 311}, {318, 312}, {319, 313}, {320, 314}, {321, 315}, {322, 316}, {323, 317}, {324, 318}, {325, 319}, {326, 320}, {327, 321}, {328, 322}, {329, 323}, {330, 324}, {331, 325}, {332, 326}, {333, 327}, {334, 328}, {335, 329}, {336, 330}, {337, 331}, {338, 332}, {339, 333}, {340, 334}, {341, 335}, {342, 336}, {343, 337}, {344, 338}, {345, 339}, {346, 340}, {347, 341}, {348, 341}, {349, 342}, {350, 343}, {351, 344}, {352, 345}, {353, 346}, {354, 347}, {355, 348}, {356, 349}, {357, 350}, {358, 351}, {359, 352}, {360, 353}, {361, 354}, {362, 355}, {363, 356}, {364, 357}, {365, 358}, {366, 359}, {367, 360}, {368, 361}, {369, 362}, {370, 363}, {371, 364}, {372, 365}, {373, 366}, {374, 366}, {375, 366}, {376, 366}, {377, 366}, {378, 366}, {379, 366}, {380, 366}, {381, 367}, {382, 368}, {383, 369}, {384, 369}, {385, 369}, {386, 370}, {387, 371}, {388, 372}, {389, 373}, {390, 374}, {391, 374}, {392, 375}, {393, 376}, {394, 377}, {395, 377}, {396, 377}, {397, 378}, {398, 378}, {399, 378}, {400, 379}, {401, 379}, {402, 379}, {403, 380}, {404, 380}, {405, 380}, {406, 381}, {407, 381}, {408, 382}, {409, 383}, {410, 384}, {411, 384}, {412, 385}, {413, 386}, {414, 387}, {415, 388}, {416, 389}, {417, 390}, {418, 391}, {419, 392}, {420, 393}, {421, 393}, {422, 393}, {423, 393}, {424, 393}, {425, 393}, {426, 394}, {427, 394}, {428, 394}, {429, 395}, {430, 396}, {431, 397}, {432, 398}, {433, 399}, {434, 400}, {435, 401}, {436, 402}, {437, 403}, {438, 404}, {439, 405}, {440, 406}, {441, 407}, {442, 408}, {443, 408}, {444, 408}, {445, 408}, {446, 408}, {447, 408}, {448, 409}, {449, 409}, {450, 410}, {451, 410}, {452, 410}, {453, 410}, {454, 410}, {455, 410}, {456, 410}, {457, 411}, {458, 411}, {459, 412}, {460, 412}, {461, 413}, {462, 413}, {463, 414}, {464, 414}, {465, 415}, {466, 415}};
    return w;
}

// Single-precision agreement: relative 1e-5 with an absolute floor of 1e-5 (values are of order
// 1 to 100; the reference is double throughout, the routines round each single operation).
constexpr double rel = 1e-5, floor_ = 1e-5;

// Runs the generated bodies and their references side by side on two equal sets of arrays,
// comparing after each routine and once more at the end. The EXPECT checks do not stop the run, so
// one wrong result can make later routines that read it fail too; the first failure reported is
// the one to look into.
TEST(Statements2Chain, EveryRoutineMeetsTheReferenceInCallOrder) {
    // The layouts with empty sets check that loops over a set of size 0 make no pass and that both
    // sides still agree on what is left in the result.
    for (const layout& l : layouts()) {
        // Fixed seeds make a failure repeatable; with three layouts they give six independent
        // passes.
        for (uint32_t seed : {11u, 12u}) {
            // Two calls with the same layout and seed draw the same numbers, so both sides start
            // equal but share no storage, and a later difference can come only from the routines.
            arrays got = make(l, seed), want = make(l, seed);
            // The context keeps a reference to got, so what a body writes is found there by the
            // comparisons below.
            context x(got);
            ref r{want};
            // Both sides need the same defaults before the first routine runs. The two values
            // differ from each other, so that taking one default for the other would change a
            // result.
            x.zdzval = r.zdz = 0.25;
            x.ndzval = r.ndz = 7.0;
            for (const auto& [no, run] : bodies()) {
                // The context also reports a failure when a body asks for a change array, a
                // logarithm, an assertion or a set formula, even if the numbers agree.
                run(x);
                // The reference works on want alone, so it reads its own earlier results and not
                // those of the bodies.
                references().at(no)(r);
                const int32_t csno = written().at(no);
                // Gives labels such as "plain seed 11 s00298".
                const std::string what = l.name + " seed " + std::to_string(seed) + " s00" + std::to_string(no);
                // Routines 381 and 382 write these two integer mappings, which live in ints and
                // not in the coefficient store. They hold whole numbers, so they must match
                // exactly, in length as well as in value.
                if (csno == 367 || csno == 368) {
                    EXPECT_EQ(got.ints[csno], want.ints[csno]) << what;
                } else {
                    // Looks at the coefficient just written and no other; a stray write elsewhere
                    // is left to the sweep at the end.
                    condensation_test::expect_agree(got.c, want.c, csno, rel, floor_, what);
                }
            }
            // The positive data make no divisor zero.
            EXPECT_EQ(x.zero_by_zero + x.nonzero_by_zero + x.refusals, 0) << l.name;
            // The reference's counts are checked as well, so a zero divisor met on that side alone
            // does not pass unnoticed.
            EXPECT_EQ(r.zz + r.nz + r.refused, 0) << l.name;
            // Goes over every coefficient in the store, which also catches a change to one that
            // written() does not name, or to one altered after its own comparison.
            for (const auto& [csno, v] : got.c.values) condensation_test::expect_agree(got.c, want.c, csno, rel, floor_, l.name + " end");
        }
    }
}

}  // namespace
}  // namespace statements_2_test
