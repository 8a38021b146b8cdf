// The condensation formulas' generated bodies against the plain reference in double, over
// small random stores, sequencer after sequencer in call order (later formulas read the
// results of earlier ones from their own side's store).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "condensation_context.h"
#include "condensation_reference.h"
#include "ormasim/generated/sequencers.h"
#include "ormasim/routine_support.h"

// A second copy of the generated routines, so that their body templates can be reached here.
namespace condensation_copy::ormasim {
namespace gen = ::ormasim::gen;
}
namespace condensation_copy {
#include "ormasim/generated/m00031-m00038.cpp"  // NOLINT(bugprone-suspicious-include)
#include "ormasim/generated/m00039-m00045.cpp"  // NOLINT(bugprone-suspicious-include)
}  // namespace condensation_copy

namespace condensation_test {
namespace {

using body = void (*)(context&);
#define B(n) &condensation_copy::ormasim::body_s00##n<context>

// Routine K computes coefficient K - 51; the bodies of each sequencer in call order.
struct sequencer_bodies {
    int32_t sequencer;
    std::vector<body> bodies;
    int32_t first_routine;
};

const std::vector<sequencer_bodies>& chain() {
    static const std::vector<sequencer_bodies> c = {
        {32,
         {B(467), B(468), B(469), B(470), B(471), B(472), B(473), B(474), B(475), B(476),
          B(477), B(478), B(479), B(480), B(481), B(482), B(483), B(484), B(485), B(486),
          B(487), B(488), B(489), B(490), B(491)},
         467},
        {33,
         {B(492), B(493), B(494), B(495), B(496), B(497), B(498), B(499), B(500), B(501),
          B(502), B(503), B(504), B(505), B(506), B(507), B(508), B(509), B(510), B(511),
          B(512), B(513), B(514), B(515), B(516)},
         492},
        {34,
         {B(517), B(518), B(519), B(520), B(521), B(522), B(523), B(524), B(525), B(526),
          B(527), B(528), B(529), B(530), B(531), B(532), B(533), B(534), B(535), B(536),
          B(537), B(538), B(539), B(540), B(541)},
         517},
        {35,
         {B(542), B(543), B(544), B(545), B(546), B(547), B(548), B(549), B(550), B(551),
          B(552), B(553), B(554), B(555), B(556), B(557), B(558), B(559), B(560), B(561),
          B(562), B(563), B(564), B(565), B(566)},
         542},
        {36,
         {B(567), B(568), B(569), B(570), B(571), B(572), B(573), B(574), B(575), B(576),
          B(577), B(578), B(579), B(580), B(581), B(582), B(583), B(584), B(585), B(586),
          B(587), B(588), B(589), B(590), B(591)},
         567},
        {37,
         {B(592), B(593), B(594), B(595), B(596), B(597), B(598), B(599), B(600), B(601),
          B(602), B(603), B(604), B(605), B(606), B(607), B(608), B(609), B(610), B(611),
          B(612), B(613), B(614), B(615), B(616)},
         592},
        {38,
         {B(617), B(618), B(619), B(620), B(621), B(622), B(623), B(624), B(625), B(626),
          B(627), B(628), B(629), B(630), B(631), B(632), B(633), B(634), B(635), B(636),
          B(637), B(638), B(639), B(640), B(641)},
         617},
        {39,
         {B(642), B(643), B(644), B(645), B(646), B(647), B(648), B(649), B(650), B(651),
          B(652), B(653), B(654), B(655), B(656), B(657), B(658), B(659), B(660), B(661),
          B(662), B(663), B(664), B(665), B(666)},
         642},
        {40,
         {B(667), B(668), B(669), B(670), B(671), B(672), B(673), B(674), B(675), B(676),
          B(677), B(678), B(679), B(680), B(681), B(682), B(683), B(684), B(685), B(686),
          B(687), B(688), B(689), B(690), B(691)},
         667},
        {41,
         {B(692), B(693), B(694), B(695), B(696), B(697), B(698), B(699), B(700), B(701),
          B(702), B(703), B(704), B(705), B(706), B(707), B(708), B(709), B(710), B(711),
          B(712), B(713), B(714), B(715), B(716)},
         692},
        {42,
         {B(717), B(718), B(719), B(720), B(721), B(722), B(723), B(724), B(725), B(726),
          B(727), B(728), B(729), B(730), B(731), B(732), B(733), B(734), B(735), B(736),
          B(737), B(738), B(739), B(740), B(741)},
         717},
        {43,
         {B(742), B(743), B(744), B(745), B(746), B(747), B(748), B(749), B(750), B(751),
          B(752), B(753), B(754), B(755), B(756), B(757), B(758), B(759), B(760), B(761),
          B(762), B(763), B(764), B(765), B(766)},
         742},
        {44,
         {B(767), B(768), B(769), B(770), B(771), B(772), B(773), B(774), B(775), B(776),
          B(777), B(778), B(779), B(780), B(781), B(782), B(783), B(784), B(785), B(786),
          B(787), B(788), B(789), B(790), B(791)},
         767},
        {45,
         {B(792), B(793), B(794), B(795), B(796), B(797), B(798), B(799), B(800), B(801),
          B(802), B(803), B(804)},
         792},
    };
    return c;
}
#undef B

// The subsets the formulas read through: (subset, small set, big set).
struct subset_of {
    int32_t ssno, small, big;
};
const std::vector<subset_of> subsets = {
    {1, 3, 2}, {28, 16, 2}, {30, 17, 2}, {52, 6, 36}, {62, 25, 36}, {63, 26, 36}, {64, 27, 36}, {72, 37, 36},
    {73, 38, 36}, {74, 40, 36}, {155, 30, 36}, {156, 32, 36}, {157, 33, 36}, {158, 34, 36}, {77, 42, 36}, {79, 44, 36},
    {85, 46, 36}, {49, 2, 36}, {127, 2, 73},
};

// Big sets larger than their subsets, so that subsets overlap now and then.
const std::vector<std::pair<int32_t, int32_t>> big_sizes = {{36, 5}, {73, 5}};

// Sets whose size the storage fixes.
const std::vector<std::pair<int32_t, int32_t>> fixed_sizes = {{37, 2}, {38, 2}, {40, 2}, {42, 2}, {105, 2}, {106, 9}};

// One random store: set sizes 1..3 (or as given), distinct subset positions, every real
// coefficient below 416 filled with values in [lo, hi), those from 416 on with a sentinel.
store random_store(uint32_t seed, const std::map<int32_t, int32_t>& given, float lo, float hi) {
    std::mt19937 g(seed);
    store s;
    std::uniform_int_distribution<int32_t> sz(1, 3);
    for (int32_t set = 1; set <= 200; ++set) s.sizes[set] = sz(g);
    for (const auto& [set, n] : fixed_sizes) s.sizes[set] = n;
    for (const auto& [set, n] : big_sizes) s.sizes[set] = n;
    for (const auto& [set, n] : given) s.sizes[set] = n;
    for (const subset_of& u : subsets) {
        if (!given.count(u.small)) s.sizes[u.small] = std::min(s.sizes[u.small], s.sizes[u.big]);
        std::vector<int32_t> pos(static_cast<std::size_t>(s.sizes[u.big]));
        std::iota(pos.begin(), pos.end(), 1);
        std::shuffle(pos.begin(), pos.end(), g);
        pos.resize(static_cast<std::size_t>(std::max(s.sizes[u.small], 0)));
        s.maps[u.ssno] = pos;
    }
    std::uniform_real_distribution<float> val(lo, hi);
    for (const auto& [csno, dims] : shapes()) {
        s.allocate(csno, 777.0f);
        if (csno < 416)
            for (float& v : s.values[csno]) v = val(g);
    }
    return s;
}

struct trial {
    uint32_t seed;
    std::map<int32_t, int32_t> sizes;
    float lo = 0.2f, hi = 1.2f;  // input values; mixed signs make the conditions of some formulas bite
};

void PrintTo(const trial& t, std::ostream* os) {
    *os << "seed " << t.seed;
    for (const auto& [set, n] : t.sizes) *os << ", set " << set << " of " << n;
    *os << ", inputs in [" << t.lo << ", " << t.hi << ")";
}

class condensation_chain : public ::testing::TestWithParam<trial> {};

// Every formula of every transcribed sequencer agrees with the reference to single-precision
// accuracy: relative 2e-5 plus an absolute floor of 1e-4 (inputs are of order 1).
TEST_P(condensation_chain, agrees_with_the_reference_in_call_order) {
    const trial& t = GetParam();
    store got = random_store(t.seed, t.sizes, t.lo, t.hi);
    store want = got;
    context x(got);
    reference R{want};
    for (const sequencer_bodies& s : chain()) {
        const auto formulas = reference_formulas(s.sequencer);
        ASSERT_EQ(formulas.size(), s.bodies.size()) << "m000" << s.sequencer;
        for (std::size_t i = 0; i < s.bodies.size(); ++i) {
            const int32_t csno = s.first_routine + static_cast<int32_t>(i) - 51;
            ASSERT_EQ(formulas[i].first, csno) << "m000" << s.sequencer;
            s.bodies[i](x);
            formulas[i].second(R);
            expect_agree(got, want, csno, 2e-5, 1e-4, "s00" + std::to_string(csno + 51));
        }
    }
    EXPECT_EQ(x.refusals, 0);
    // Pairs that form the same sum in the same order with opposite signs: exact negatives.
    for (const auto& [a, b] : std::vector<std::pair<int32_t, int32_t>>{
             {529, 530}, {532, 533}, {538, 539}, {541, 547}, {542, 548}, {551, 546}, {544, 545}, {550, 549}, {563, 556},
             {558, 559}, {564, 565}, {569, 568}}) {
        const auto& va = got.values[a];
        const auto& vb = got.values[b];
        ASSERT_EQ(va.size(), vb.size());
        for (std::size_t i = 0; i < va.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(va[i]), std::bit_cast<uint32_t>(-vb[i])) << "c" << a << " and c" << b << " at " << i;
    }
    // Formulas that form the same value by the same steps: equal bit for bit.
    for (const auto& [a, b] : std::vector<std::pair<int32_t, int32_t>>{{591, 602}, {623, 631}, {628, 634}, {691, 712}, {728, 730}, {729, 731}}) {
        ASSERT_EQ(got.values[a].size(), got.values[b].size());
        for (std::size_t i = 0; i < got.values[a].size(); ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(got.values[a][i]), std::bit_cast<uint32_t>(got.values[b][i])) << "c" << a << " and c" << b << " at " << i;
    }
}

// A store of zeros over the given set sizes (every other set of size 1).
store zero_store(const std::map<int32_t, int32_t>& sizes) {
    store s;
    for (int32_t set = 1; set <= 200; ++set) s.sizes[set] = 1;
    for (const auto& [set, n] : fixed_sizes) s.sizes[set] = n;
    for (const auto& [set, n] : sizes) s.sizes[set] = n;
    for (const auto& [csno, dims] : shapes()) s.allocate(csno, 0.0f);
    return s;
}

// Hand cases of the double sums and of the products' order: (what, sizes, inputs, routine,
// coefficient, element, value expected).
struct hand_case {
    const char* what;
    std::map<int32_t, int32_t> sizes;
    std::vector<std::pair<int32_t, std::vector<float>>> inputs;  // whole arrays, first index fastest
    body run;
    int32_t csno;
    std::size_t element;
    float expected;
};

TEST(condensation_formulas, keep_their_sums_in_double_and_their_products_in_order) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<hand_case> cases = {
        {"a single double accumulator over set 1", {{1, 3}, {2, 1}}, {{105, {1e8f, 0, 0, 1, 0, 0, -1e8f, 0, 0}}},
         &condensation_copy::ormasim::body_s00618<context>, 567, 0, -1.0f},
        {"the inner sum joins the outer one unrounded", {{1, 2}, {2, 2}},
         {{105, {1e8f, 1, 0, 0, -1e8f, 0, 0, 0}}, {232, {1, 1, 1, 1}}, {445, {1, 1, 1, 1, 1, 1, 1, 1}}},
         &condensation_copy::ormasim::body_s00622<context>, 571, 0, -1.0f},
        {"the added element joins after the sum", {{1, 2}, {2, 1}},
         {{107, {1e30f, -1e30f, 1e30f, -1e30f}}, {232, {1, 1}}, {445, {1, 1, 1, 1}}, {534, {1, 1}}},
         &condensation_copy::ormasim::body_s00629<context>, 578, 0, 1.0f},
        {"the first product overflows", {{1, 1}, {2, 1}}, {{105, {1e30f}}, {232, {1e30f}}, {445, {1e-30f}}},
         &condensation_copy::ormasim::body_s00621<context>, 570, 0, -inf},
    };
    for (const hand_case& c : cases) {
        store s = zero_store(c.sizes);
        for (const auto& [csno, v] : c.inputs)
            if (!v.empty()) {
                ASSERT_EQ(v.size(), s.values[csno].size()) << c.what << " c" << csno;
                s.values[csno] = v;
            }
        context x(s);
        c.run(x);
        EXPECT_EQ(s.values[c.csno][c.element], c.expected) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(stores, condensation_chain,
                         ::testing::Values(trial{1, {}}, trial{2, {}}, trial{3, {}}, trial{4, {{2, 3}, {17, 3}}},
                                           trial{5, {{5, 0}}}, trial{6, {{1, 1}}}, trial{7, {{6, 0}, {2, 1}}},
                                           trial{8, {}, -1.0f, 1.0f}, trial{9, {{36, 3}}, -1.0f, 1.0f}));

// The dividing formulas at zero divisors: the element takes 1.0, the first zero is recorded
// with its numerator, its divisor as found and the named indices of the element; a NaN
// divisor is no zero.
struct zero_case {
    const char* what;
    std::map<int32_t, int32_t> sizes;
    std::map<int32_t, std::vector<int32_t>> maps;
    int32_t divisor;
    std::vector<float> divisors;  // the whole divisor array, first index fastest
    body run;
    int32_t csno;
    std::vector<float> expected;  // the whole result
    int32_t refusals;
    float first_divisor;
    std::vector<std::pair<std::string, int32_t>> first_at;
    std::vector<int32_t> first_sets;
};

TEST(condensation_formulas, refuse_zero_divisors_with_one_and_record_the_first) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<zero_case> cases = {
        {"C00636 over (set 2, set 1)", {{2, 3}, {1, 2}}, {}, 286, {2.0f, -0.0f, 4.0f, 0.0f, nan, -2.0f},
         &condensation_copy::ormasim::body_s00687<context>, 636, {-0.5f, 1.0f, -0.25f, 1.0f, nan, 0.5f}, 2, -0.0f,
         {{"c", 2}, {"d", 1}}, {2, 1}},
        {"C00723 over (set 17, set 1)", {{17, 2}, {1, 2}, {2, 2}}, {{30, {1, 2}}}, 407, {1.0f, 8.0f, 0.0f, -4.0f},
         &condensation_copy::ormasim::body_s00774<context>, 723, {-1.0f, -0.125f, 1.0f, 0.25f}, 1, 0.0f, {{"c", 1}, {"r", 2}},
         {17, 1}},
        // c00062 over (set 1, set 2) read at the subset-28 positions 3 and 1 of set 2; the zero at the
        // unmapped position 2 is never read.
        {"C00739 over (set 1, set 16)", {{1, 2}, {2, 3}, {16, 2}}, {{28, {3, 1}}}, 62, {2.0f, 4.0f, 0.0f, 0.0f, 8.0f, -0.0f},
         &condensation_copy::ormasim::body_s00790<context>, 739, {-0.125f, 1.0f, -0.5f, -0.25f}, 1, -0.0f, {{"r", 2}, {"c", 1}},
         {1, 16}},
    };
    for (const zero_case& c : cases) {
        store s = zero_store(c.sizes);
        for (const auto& [ss, m] : c.maps) s.maps[ss] = m;
        ASSERT_EQ(s.values[c.divisor].size(), c.divisors.size()) << c.what;
        s.values[c.divisor] = c.divisors;
        context x(s);
        c.run(x);
        const auto& got = s.values[c.csno];
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (std::isnan(c.expected[i]))
                EXPECT_TRUE(std::isnan(got[i])) << c.what << " at " << i;
            else
                EXPECT_EQ(got[i], c.expected[i]) << c.what << " at " << i;
        }
        EXPECT_EQ(x.refusals, c.refusals) << c.what;
        EXPECT_EQ(x.first_refused.divno, 1) << c.what;
        EXPECT_EQ(x.first_refused.x, -1.0) << c.what;
        EXPECT_EQ(x.first_refused.y, 0.0) << c.what;
        EXPECT_EQ(std::signbit(x.first_refused.y), std::signbit(c.first_divisor)) << c.what;
        // The element's indices by name and set (the body lists its loops outermost first).
        std::map<std::string, std::pair<int32_t, int32_t>> at, want;
        for (std::size_t i = 0; i < x.first_refused.where.size(); ++i)
            at[x.first_refused.where[i].first] = {x.first_refused.where[i].second, x.first_refused.where_sets[i]};
        for (std::size_t i = 0; i < c.first_at.size(); ++i) want[c.first_at[i].first] = {c.first_at[i].second, c.first_sets[i]};
        EXPECT_EQ(at, want) << c.what;
        // and in the coefficient's index order, whatever the loops' order
        EXPECT_EQ(x.first_refused.where, c.first_at) << c.what;
        EXPECT_EQ(x.first_refused.where_sets, c.first_sets) << c.what;
    }
}

// C00690's divisor is a zero of either sign turned into 1: never a refusal.
TEST(condensation_formulas, guard_the_divisor_of_c00690) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    store s = zero_store({{2, 3}, {1, 2}});
    s.values[284] = {0.0f, -0.0f, 1.0f, -2.0f, nan, 4.0f};
    context x(s);
    condensation_copy::ormasim::body_s00741<context>(x);
    const std::vector<float> want = {-1.0f, -1.0f, -1.0f, 0.5f, nan, -0.25f};
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (std::isnan(want[i]))
            EXPECT_TRUE(std::isnan(s.values[690][i])) << i;
        else
            EXPECT_EQ(s.values[690][i], want[i]) << i;
    }
    EXPECT_EQ(x.refusals, 0);
}

// Where the Parts read no input: C00647 and C00678 at the other element of set 105, C00728 and
// C00729 off the subset-1 position; a NaN there has no effect.
TEST(condensation_formulas, leave_unselected_terms_unformed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    store s = zero_store({{1, 1}, {2, 2}, {3, 1}});
    s.maps[1] = {2};
    for (const int32_t cs : {87, 88, 89, 90, 117, 261, 263, 284, 690, 45, 244})
        for (float& v : s.values[cs]) v = nan;
    s.values[328] = {1.0f};
    s.values[647] = {5.0f, 7.0f};
    s.values[698] = {3.0f, 9.0f};
    context x(s);
    condensation_copy::ormasim::body_s00698<context>(x);  // C00647
    EXPECT_EQ(std::bit_cast<uint32_t>(s.values[647][0]), std::bit_cast<uint32_t>(0.0f));
    EXPECT_TRUE(std::isnan(s.values[647][1]));
    s.values[647] = {5.0f, 7.0f};
    condensation_copy::ormasim::body_s00729<context>(x);  // C00678 = IF(i1 = 1, ...) + c00647
    EXPECT_TRUE(std::isnan(s.values[678][0]));
    EXPECT_EQ(s.values[678][1], 7.0f);
    condensation_copy::ormasim::body_s00779<context>(x);  // C00728: c00698 off the position
    EXPECT_EQ(s.values[728][0], 3.0f);
    EXPECT_TRUE(std::isnan(s.values[728][1]));
    condensation_copy::ormasim::body_s00780<context>(x);  // C00729: +0 off the position
    EXPECT_EQ(std::bit_cast<uint32_t>(s.values[729][0]), std::bit_cast<uint32_t>(0.0f));
    EXPECT_TRUE(std::isnan(s.values[729][1]));
}

// The sign of a zero result as the formulas' statement lists it: (sizes, inputs' value, the
// sequencers run, coefficients stored as +0 in every element, those stored as -0).
struct zero_sign_case {
    const char* what;
    std::map<int32_t, int32_t> sizes;
    float inputs;
    std::vector<int32_t> sequencers;
    std::vector<int32_t> plus, minus;
};

TEST(condensation_formulas, store_the_sign_of_a_zero_as_stated) {
    const std::vector<zero_sign_case> cases = {
        {"every input zero", {{1, 2}, {2, 2}, {3, 2}}, 0.0f, {39},
         {591, 596, 598, 602, 603, 604, 605, 606, 607, 614, 615},
         {592, 593, 594, 595, 597, 599, 600, 601, 608, 609, 610, 611, 612, 613}},
        {"set 2 empty", {{1, 2}, {2, 0}, {3, 2}, {17, 0}, {16, 0}}, 1.0f, {39, 40},
         {596, 598, 619, 621, 626, 627, 629, 630},
         {592, 593, 595, 597, 635, 637, 638, 639, 640}},
        {"set 2 and its subsets empty", {{1, 2}, {2, 0}, {3, 0}, {17, 0}, {16, 0}}, 1.0f, {39, 40, 41, 42, 43},
         {645, 647},
         {694, 695, 705, 706, 715}},
    };
    for (const zero_sign_case& c : cases) {
        store s = zero_store(c.sizes);
        for (const auto& [set, n] : c.sizes)
            if (n == 0) s.sizes[set] = 0;
        for (auto& [csno, v] : s.values)
            if (csno < 591)
                for (float& e : v) e = c.inputs;
        s.maps[1] = {};
        s.maps[28] = {};
        s.maps[30] = {};
        context x(s);
        for (const sequencer_bodies& q : chain())
            if (std::find(c.sequencers.begin(), c.sequencers.end(), q.sequencer) != c.sequencers.end())
                for (const body b : q.bodies) b(x);
        for (const auto& [list, negative] : {std::pair{&c.plus, false}, std::pair{&c.minus, true}})
            for (const int32_t csno : *list) {
                ASSERT_FALSE(s.values[csno].empty()) << c.what << " c" << csno;
                for (const float v : s.values[csno]) {
                    EXPECT_EQ(v, 0.0f) << c.what << " c" << csno;
                    EXPECT_EQ(std::signbit(v), negative) << c.what << " c" << csno;
                }
            }
    }
}

// The block of set 25 on a set 36 of eight: set 25 its elements 1, 2, 5 and 8, set 6 its
// elements 2, 5 and 7.
TEST(condensation_formulas, lay_a_block_out_over_the_shared_elements) {
    store s = zero_store({{1, 1}, {5, 1}, {6, 3}, {25, 4}, {36, 8}});
    s.maps[62] = {1, 2, 5, 8};
    s.maps[52] = {2, 5, 7};
    s.maps[63] = {1};  // the other blocks of the sequencer
    s.maps[64] = {1};
    s.maps[72] = {1, 2};
    s.values[120] = {10.0f, 20.0f, 30.0f, 40.0f};
    s.values[121] = {0.25f};
    context x(s);
    for (const body b : chain()[1].bodies) b(x);  // m00033
    EXPECT_EQ(s.values[450][0], 100.0f);
    EXPECT_EQ(s.values[451][0], 50.0f);
    EXPECT_EQ(s.values[452], (std::vector<float>{20.0f, 30.0f, 0.0f}));
    EXPECT_EQ(s.values[453], (std::vector<float>{0.0f, 0.75f, 0.75f, 0.0f}));
}

}  // namespace
}  // namespace condensation_test
