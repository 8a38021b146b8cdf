/*
 * Puts starting values into one slot of a model table, field by field, so that nothing from an
 * earlier use remains. Each routine expects the slot to be allocated already and changes no entry
 * count. Texts are written through fixed::assign, which keeps the width of the column. Numbers
 * start at 0 or, for source positions, at -1.
 */
#include "model/run_time_additions.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "tables/mrmgcom1.h"

// Default values of new entries of the model tables (the set and statement defaults serve
// the run; the others the model compiler's side).
namespace table {

namespace {

// A text entry blank at its column's width.
void blank(mrmgcom1::column<std::string>& c, int32_t i) { fixed::assign(c(i), ""); }

}  // namespace

void mrnewig(int32_t igno) {
    static const kv_callinfo::routine_name name{"MRNEWIG"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    fixed::assign(m.igtp(igno), "  ");
    fixed::assign(m.igpostsim(igno), "n");
    // -1 cannot be mistaken for a real line, column or table number, while 0 could pass for a
    // count.
    m.iglno(igno) = -1;
    m.igtbn(igno) = -1;
    m.ncsrig(igno) = -1;
    m.igcno(igno) = -1;
    // The columns from here on may be unallocated, and igsc stands for the whole group. Fields
    // needed in either case must be set above this line.
    if (!m.igsc.allocated()) return;
    m.igsc(igno) = -1;
    m.igec(igno) = -1;
    fixed::assign(m.igsyer(igno), "n");
    fixed::assign(m.igsmer(igno), "n");
    fixed::assign(m.igiskw(igno), "n");
    m.igendlno(igno) = -1;
    m.igendcno(igno) = -1;
    m.igslineqn(igno) = -1;
    m.igelineqn(igno) = -1;
}

// Gives the state of a set about which nothing is known yet. mraddsetint later writes its own
// values over several of these fields, such as s for the origin of the name and E for the element
// status.
void mrnewst(int32_t stno) {
    static const kv_callinfo::routine_name name{"MRNEWST"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    blank(m.stnam, stno);
    m.stszub(stno) = 0;
    fixed::assign(m.stnamedby(stno), "u");
    fixed::assign(m.stszst(stno), "u");
    // Positions in the element-name store count from 1, so 0 means that the set has no elements
    // there.
    m.stadd(stno) = 0;
    fixed::assign(m.stelst(stno), "u");
    m.stszcn(stno) = 0;
    m.stelfn(stno) = 0;
    blank(m.stelhd, stno);
    fixed::assign(m.sttp(stno), " ");
    fixed::assign(m.stpostsim(stno), "n");
    m.stiscn(stno) = 0;
    m.stiecn(stno) = 0;
    m.stisin(stno) = 0;
    m.stiein(stno) = 0;
    blank(m.stistm, stno);
}

// The new update starts as type p with an empty list of variables: both the count and the start
// position are 0.
void mrnewud(int32_t udno) {
    static const kv_callinfo::routine_name name{"MRNEWUD"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    m.udlscn(udno) = 0;
    m.udncvi(udno) = 0;
    m.udcvip(udno) = 0;
    fixed::assign(m.udtp(udno), "p");
    fixed::assign(m.udastp(udno), "n");
    blank(m.udlscs, udno);
}

void mrnewvc(int32_t vcno) {
    static const kv_callinfo::routine_name name{"MRNEWVC"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    blank(m.vcnam, vcno);
    // With no arguments, the start position vcstnp below is 0 as well, since the variable owns no
    // part of the shared vcstn list.
    m.vcnind(vcno) = 0;
    fixed::assign(m.vctp(vcno), "p");
    m.vclsbn(vcno) = 0;
    m.vcstnp(vcno) = 0;
    m.vcbseq(vcno) = 0;
    m.vcbsor(vcno) = 0;
    fixed::assign(m.vcstat(vcno), "c");
    blank(m.vclb, vcno);
    m.ncsmvc(vcno) = 0;
    m.vcsm(vcno) = false;
    m.vclev(vcno) = 0;
    blank(m.vclevc, vcno);
    fixed::assign(m.vcvpqtype(vcno), "u");
    fixed::assign(m.vchasios(vcno), "n");
}

// The argument count and list position start at 0, and the flags at n or false.
void mrnewcs(int32_t csno) {
    static const kv_callinfo::routine_name name{"MRNEWCS"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    blank(m.csnam, csno);
    m.cslsbn(csno) = 0;
    m.cslmdn(csno) = 0;
    m.csdif(csno) = 0;
    m.csnind(csno) = 0;
    m.csstnp(csno) = 0;
    blank(m.cslb, csno);
    // While the type is blank, mrcdcuvn refuses to make a double-precision name for this
    // coefficient, because it requires type r.
    blank(m.cstp, csno);
    fixed::assign(m.csiufm(csno), "n");
    fixed::assign(m.csmptp(csno), "? ");
    fixed::assign(m.cspostsim(csno), "n");
    m.csmpdm(csno) = 0;
    m.csmpcd(csno) = 0;
    fixed::assign(m.csas(csno), "n");
    m.csvrp(csno) = 0;
    m.cssm(csno) = false;
    m.csow(csno) = false;
    fixed::assign(m.csvpqtype(csno), "u");
    m.cschlen(csno) = 0;
}

void mrneweq(int32_t eqno) {
    static const kv_callinfo::routine_name name{"MRNEWEQ"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    blank(m.eqnam, eqno);
    m.eqnind(eqno) = 0;
    m.eqstnp(eqno) = 0;
    m.eqign(eqno) = 0;
    fixed::assign(m.eqstat(eqno), "c");
    blank(m.eqlb, eqno);
    m.eqsm(eqno) = false;
    blank(m.eqorig, eqno);
    // The four end positions of the name and the formula start at -1, unlike the counts and links,
    // which start at 0.
    m.eqendename_lno(eqno) = -1;
    m.eqendename_cno(eqno) = -1;
    m.eqendformula_lno(eqno) = -1;
    m.eqendformula_cno(eqno) = -1;
    m.eqhomotopycsno(eqno) = 0;
}

// The count and the start position of the formula's coefficient list are both 0, so the list is
// empty until it is filled. The initial-value file number and its header and long name are cleared
// together, so no old source remains attached.
void mrnewfm(int32_t fmno) {
    static const kv_callinfo::routine_name name{"MRNEWFM"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    blank(m.fmlscs, fmno);
    m.fmlscn(fmno) = 0;
    m.fmncsi(fmno) = 0;
    m.fmcsip(fmno) = 0;
    fixed::assign(m.fminit(fmno), "n");
    fixed::assign(m.fminitwrudv(fmno), "n");
    m.fminitwrudvfileno(fmno) = 0;
    blank(m.fminitwrudvheader, fmno);
    blank(m.fminitwrudvlongname, fmno);
    blank(m.fmastp, fmno);
    fixed::assign(m.fmtp(fmno), "u");
    blank(m.fmlb, fmno);
    m.fmsm(fmno) = false;
    fixed::assign(m.fmhasras(fmno), "n");
    m.fmsizelhsmapinfo(fmno) = 0;
    fixed::assign(m.fmhasrandom(fmno), "n");
    m.fmloopcontrolloopindex(fmno) = 0;
    m.fmloopcontrolloopigno(fmno) = 0;
    fixed::assign(m.fmloopcontrolchecktype(fmno), "u");
}

// File and coefficient numbers of 0 mean that none is linked yet, as entries count from 1.
void mrnewrd(int32_t rdno) {
    static const kv_callinfo::routine_name name{"MRNEWRD"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    m.rdcsn(rdno) = 0;
    m.rdfln(rdno) = 0;
    fixed::assign(m.rdinit(rdno), "n");
    fixed::assign(m.rdud(rdno), "n");
    blank(m.rdtp, rdno);
    fixed::assign(m.rdifheaderexists(rdno), "n");
    fixed::assign(m.rdastp(rdno), "n");
    blank(m.rdhd, rdno);
    blank(m.rdlnm, rdno);
    m.rdsm(rdno) = false;
    // Each entry is a whole array of argument values, so every element is cleared, not just those
    // a particular read will use.
    m.rdarg(rdno).fill(0);
}

}  // namespace table
