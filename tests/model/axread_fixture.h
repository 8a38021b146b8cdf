// Description files for the reader tests: sequential record files (the statement file's
// head block and statement markers), table files written with the put routines from a
// list of headers that a test can change, and the model tables allocated as the driver
// allocates them from the statement file's counts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "base/units.h"
#include "har/har_test_files.h"
#include "har/put_routines.h"
#include "model/axs_reader.h"
#include "model/axt_reader_stores.h"
#include "model/set_expressions.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace axread_test {

// Unformatted sequential records, as the model compiler writes the statement file.
class record_file {
public:
    record_file(int32_t unit, const std::string& name) : unit_(unit) {
        units::open_options o;
        o.status = units::file_status::replace;
        o.form = units::file_form::unformatted;
        EXPECT_EQ(units::open(unit, name, o), 0) << units::message();
    }
    ~record_file() { units::close(unit_, units::close_mode::keep); }

    void bytes(const std::string& body) {
        EXPECT_EQ(units::write_record(unit_, std::as_bytes(std::span<const char>(body.data(), body.size()))), 0);
    }
    void tag(const std::string& name) { bytes(name); }
    // A data record: four characters that nobody reads, then the values.
    void ints(const std::vector<int32_t>& values) {
        std::string body = "abcd";
        for (int32_t v : values) body.append(reinterpret_cast<const char*>(&v), sizeof v);
        bytes(body);
    }
    void text(const std::string& t) { bytes("abcd" + t); }
    // A statement marker: four blanks, kind, number, begin/end letter.
    void marker(const std::string& kind, int32_t number, char letter) {
        std::string body = "    " + kind;
        body.append(reinterpret_cast<const char*>(&number), sizeof number);
        body += letter;
        bytes(body);
    }

private:
    int32_t unit_;
};

inline std::vector<int32_t> flags_of(const axs_head& h) {
    const bool f[] = {h.pgdods, h.pgdoeq, h.pgdoud, h.skpsmd, h.pgdsim, h.pgdost, h.lowmem, h.pgdowr, h.ndewk,
                      h.extuf,  h.extif,  h.anyinu, h.ucshm,  h.pcshm,  h.oldtx,  h.pgdoas, h.allexs};
    std::vector<int32_t> out;
    for (bool b : f) out.push_back(b ? 1 : 0);
    return out;
}

// The four blocks of the head, each written by its own function so a test can order,
// drop or damage them.
inline void write_xsvn(record_file& f, int32_t version) {
    f.tag("XSVN");
    f.ints({version});
}
inline void write_benf(record_file& f, const axs_head& h) {
    f.tag("BENF");
    f.ints({h.numcvc, h.xcvcsn, h.numbvc, h.xbvcsn});
    f.ints({h.numig, h.tcsrig, h.tcsmvc});
    f.ints({h.numin});
    f.ints({h.numfm});
    f.ints({h.topeqoccinfo, h.topvcoccinfo});
}
inline void write_pven(record_file& f, const axs_head& h) {
    f.tag("PVEN");
    f.ints({h.mxpvrs, h.mxpvis, h.mxpvlg, h.mxpvop, h.mxpvin, h.mxpvrc, h.mxpvic, h.mxpvns, h.mxpvstr});
}
inline void write_bpnf(record_file& f, const axs_head& h) {
    f.tag("BPNF");
    f.ints(flags_of(h));
    f.ints({h.numcs, h.numvc, h.numeq, h.numfl, h.numst, h.numss, h.numrd, h.numwr, h.numds, h.nvcstn, h.neqstn,
            h.ncsstn, h.numas, h.numtr, h.numcp});
    f.ints({h.neqpg, h.ndspg, h.nwrpg, h.tnumce, h.neqstp});
    f.text(fixed::make(h.inffil, 512));
    f.text(fixed::make(h.datexs, 40));
}
inline void write_head(record_file& f, const axs_head& h, int32_t version) {
    write_xsvn(f, version);
    write_benf(f, h);
    write_pven(f, h);
    write_bpnf(f, h);
}

// A unit opened as the opener of the statement file leaves it: unformatted sequential.
inline void open_records(int32_t unit, const std::string& name) {
    units::open_options o;
    o.form = units::file_form::unformatted;
    o.action = units::file_action::read;
    ASSERT_EQ(units::open(unit, name, o), 0) << units::message();
}

// One header of a table file: texts of a width, or integers in `rows` rows.
struct header {
    int32_t width = 0;  // > 0: texts
    std::vector<std::string> texts;
    int32_t rows = 0;  // 0: one column, one row per entry
    std::vector<int32_t> ints;
    bool scalar = false;
};

inline header texts(int32_t width, std::vector<std::string> t) { return header{width, std::move(t), 1, {}, false}; }
inline header ints(std::vector<int32_t> v) { return header{0, {}, 0, std::move(v), false}; }
inline header scalar(int32_t v) { return header{0, {}, 1, {v}, true}; }
inline header matrix(int32_t rows, std::vector<int32_t> v) { return header{0, {}, rows, std::move(v), false}; }

using table_file = std::map<std::string, header>;

// Writes every header with the put routines.
inline void write_table_file(int32_t unit, const std::string& name, const table_file& headers) {
    har_test::open_har(unit, name, true);
    std::string errmes(70, ' ');
    std::string echo(5, ' ');
    kveha(echo, errmes);
    kvseha("off", errmes);
    for (const auto& [hname, h] : headers) {
        if (h.width > 0) {
            const auto n = static_cast<int32_t>(h.texts.size());
            std::vector<std::string> arr;
            for (const auto& t : h.texts) arr.push_back(fixed::make(t, static_cast<std::size_t>(h.width)));
            if (arr.empty()) arr.push_back(std::string(static_cast<std::size_t>(h.width), ' '));
            putcv(unit, hname, arr, static_cast<int32_t>(arr.size()), 1, n, h.width, "test", errmes);
        } else {
            const auto n = static_cast<int32_t>(h.ints.size());
            const int32_t rows = h.rows > 0 ? h.rows : n;
            const int32_t cols = h.rows > 0 ? n / h.rows : 1;
            std::vector<int32_t> arr = h.ints;
            arr.resize(static_cast<std::size_t>(std::max(rows, 1) * std::max(cols, 1)));
            putim(unit, hname, arr, std::max(rows, 1), std::max(cols, 1), rows, cols, "test", errmes);
        }
    }
    har_test::close_har(unit);
    kvseha(fixed::trim(echo), errmes);
}

inline void open_table_file(int32_t unit, const std::string& name) { har_test::open_har(unit, name, false); }

// The model tables allocated to the statement file's counts, with the counts set, as the
// driver leaves them before the table file is read. tpcsvr: the range-restriction room.
inline void allocate_tables(const axs_head& h, int32_t tpcsvr) {
    using std::max;
    std::string e(70, ' ');
    mrmgcom1::allig(max(1, h.numig), e);
    mrmgcom1::allrig(max(1, h.tcsrig), e);
    mrmgcom1::allfm(max(1, h.numfm), e);
    mrmgcom1::allcs(max(1, h.numcs), e);
    pvinc1::allcss(max(1, h.ncsstn), e);
    pvinc1::alcsvr(max(1, tpcsvr), e);
    mrmgcom1::allst("p", h.numst, e);
    mgbas1::mgantermssetexp(mrmgcom1::vars().mmnst, e);
    mgbas1::mganumsetsingleton(mrmgcom1::vars().mmnst, e);
    mrmgcom1::allss("p", h.numss, e);
    mrmgcom1::allfl(h.numfl + 3, e);
    mrmgcom1::mgalrd(max(1, h.numrd), e);
    mrmgcom1::mgalwr(max(1, h.numwr), e);
    mrmgcom1::mgalds(max(1, h.numds), e);
    mrmgcom1::alltr(max(1, h.numtr), e);
    mrmgcom1::allvc(max(1, h.numvc), e);
    pvinc1::allvcs(max(1, h.nvcstn), e);
    pvinc1::allcmv(max(1, h.tcsmvc), e);
    mrmgcom1::alleq(max(1, h.numeq), e);
    mrmgcom1::alleqs(max(1, h.neqstn), e);
    pvinc1::alloccinfo(h.topeqoccinfo, h.topvcoccinfo, e);
    pvinc1::allcvc(max(1, h.numcvc), e);
    pvinc1::allbvc(max(1, h.numbvc), e);
    pvinc5::allin(h.numin, e);
    pvcomp::mgalcp("p", max(1, h.numcp), e);
    set_table_counts(h);
}

}  // namespace axread_test
