// The head block of the auxiliary statement file (.axs): the file's version, the model's
// counts that size every model table, the interpreter's stack depths and the switches
// that tell what kind of program the model compiler produced.
//
// The block is a run of unformatted sequential records. A marker record is exactly the
// four characters "XSVN", "BENF", "PVEN" or "BPNF"; each data record after a marker begins
// with four characters that are not interpreted, followed by 32-bit integers, 32-bit
// logical words (0 false) or blank-padded texts:
//
//   "XSVN" 1: vnofl
//   "BENF" 1: numcvc xcvcsn numbvc xbvcsn   2: numig tcsrig tcsmvc   3: numin   4: numfm
//          5: topeqoccinfo topvcoccinfo
//   "PVEN" 1: mxpvrs mxpvis mxpvlg mxpvop mxpvin mxpvrc mxpvic mxpvns mxpvstr
//   "BPNF" 1: 17 flags pgdods pgdoeq pgdoud skpsmd pgdsim pgdost lowmem pgdowr ndewk extuf
//             extif anyinu ucshm pcshm oldtx pgdoas allexs
//          2: 15 counts numcs numvc numeq numfl numst numss numrd numwr numds nvcstn neqstn
//             ncsstn numas numtr numcp
//          3: neqpg ndspg nwrpg tnumce neqstp   4: inffil (512 characters)
//          5: datexs (40 characters)
#pragma once

#include <cstdint>
#include <string>

// What mgraxs reads and returns (the fields in the order of the file).
struct axs_head {
    int32_t vnofl = 0;

    int32_t numcvc = 0;
    int32_t xcvcsn = 0;
    int32_t numbvc = 0;
    int32_t xbvcsn = 0;
    int32_t numig = 0;
    int32_t tcsrig = 0;
    int32_t tcsmvc = 0;
    int32_t numin = 0;
    int32_t numfm = 0;
    int32_t topeqoccinfo = 0;
    int32_t topvcoccinfo = 0;

    int32_t mxpvrs = 0;
    int32_t mxpvis = 0;
    int32_t mxpvlg = 0;
    int32_t mxpvop = 0;
    int32_t mxpvin = 0;
    int32_t mxpvrc = 0;
    int32_t mxpvic = 0;
    int32_t mxpvns = 0;
    int32_t mxpvstr = 0;

    bool pgdods = false;
    bool pgdoeq = false;
    bool pgdoud = false;
    bool skpsmd = false;
    bool pgdsim = false;
    bool pgdost = false;
    bool lowmem = false;
    bool pgdowr = false;
    bool ndewk = false;
    bool extuf = false;
    bool extif = false;
    bool anyinu = false;
    bool ucshm = false;
    bool pcshm = false;
    bool oldtx = false;
    bool pgdoas = false;
    bool allexs = false;

    int32_t numcs = 0;
    int32_t numvc = 0;
    int32_t numeq = 0;
    int32_t numfl = 0;
    int32_t numst = 0;
    int32_t numss = 0;
    int32_t numrd = 0;
    int32_t numwr = 0;
    int32_t numds = 0;
    int32_t nvcstn = 0;
    int32_t neqstn = 0;
    int32_t ncsstn = 0;
    int32_t numas = 0;
    int32_t numtr = 0;
    int32_t numcp = 0;

    int32_t neqpg = 0;
    int32_t ndspg = 0;
    int32_t nwrpg = 0;
    int32_t tnumce = 0;
    int32_t neqstp = 0;

    // Received at the caller's lengths (512 and 40 in the programs).
    std::string inffil = std::string(512, ' ');
    std::string datexs = std::string(40, ' ');

    // The model's own counts, kept when extra statements raise the counts above.
    int32_t numigo = 0;
    int32_t numdso = 0;
    int32_t numwro = 0;
    int32_t numtro = 0;
    int32_t numaso = 0;
    int32_t numflo = 0;
    bool dodso = false;
    bool dowro = false;
    bool doaso = false;
    int32_t naspg = 0;

    // In and out: cleared when the model has no complementarities.
    bool pgdocp = false;
};

// Reads the head block from the open statement file on axsun (searching for each marker
// from the current position, with one rewind). A version other than rqvno, a missing
// marker, a short, damaged or missing record, a negative count or switches that no program of
// the library has ends the run; on return
// the file stands after the last record of the "BPNF" block.
void mgraxs(int32_t axsun, int32_t rqvno, axs_head& head, std::string& errmes);

// Each thing a count of the head numbers takes at least a byte of the description files, so
// a count beyond `bytes` (their joint size) is a damaged file: refused, before any table
// is allocated with it.
void refuse_counts_beyond(int32_t axsun, const axs_head& h, int64_t bytes, std::string& errmes);

// The counts of the model tables that the table readers fill up to, from the head.
void set_table_counts(const axs_head& h);
