// The statement file: the head block (tagged records of counts and switches), then a
// marker record per statement after the tag "BCBC", the descriptions of the
// library-written submatrices after "BEQS", and the empty backsolve and update sections.
#include <cstring>
#include <span>
#include <vector>

#include "base/fixed_text.h"
#include "base/units.h"
#include "description_files.h"
#include "files/unit_pool.h"

namespace describe {

namespace {

class record_writer {
public:
    explicit record_writer(const std::string& path) : path_(path) {
        std::string description = "AXS writer";
        std::string errmes(70, ' ');
        kvuni2("new", unit_, description, errmes);
        units::open_options o;
        o.status = units::file_status::replace;
        o.form = units::file_form::unformatted;
        o.action = units::file_action::write;
        check(units::open(unit_, path_, o));
    }
    ~record_writer() {
        units::close(unit_, units::close_mode::remove);  // a file left open by a failure
        std::string description, errmes(70, ' ');
        kvuni2("end", unit_, description, errmes);
    }
    record_writer(const record_writer&) = delete;
    record_writer& operator=(const record_writer&) = delete;

    void tag(const char* name) { write(std::string(name)); }
    void record(const std::string& body) { write(body); }

    // A data record: four blanks, then the values.
    record_writer& data() {
        body_.assign(4, ' ');
        return *this;
    }
    record_writer& put(int32_t v) {
        char bytes[4];
        std::memcpy(bytes, &v, 4);  // little-endian on this platform
        body_.append(bytes, 4);
        return *this;
    }
    record_writer& put(const std::string& text) {
        body_ += text;
        return *this;
    }
    void end() { write(body_); }

    void finish() {
        check(units::close(unit_, units::close_mode::keep));
    }

private:
    void write(const std::string& body) {
        check(units::write_record(unit_, std::as_bytes(std::span(body.data(), body.size()))));
    }
    void check(int32_t status) {
        if (status != 0) throw write_error("cannot write " + path_ + ": " + units::message());
    }
    std::string path_;
    int32_t unit_ = 0;
    std::string body_;
};

}  // namespace

void write_statement_file(const std::string& path, const description& d) {
    const statement_file_head& h = d.head;
    record_writer w(path);
    w.tag("XSVN");
    w.data().put(h.vnofl).end();
    w.tag("BENF");
    w.data().put(h.numcvc).put(h.xcvcsn).put(h.numbvc).put(h.xbvcsn).end();
    w.data().put(h.numig).put(h.tcsrig).put(h.tcsmvc).end();
    w.data().put(h.numin).end();
    w.data().put(h.numfm).end();
    w.data().put(h.topeqoccinfo).put(h.topvcoccinfo).end();
    w.tag("PVEN");
    w.data();
    for (const int32_t v : h.stacks) w.put(v);
    w.end();
    w.tag("BPNF");
    w.data();
    for (const bool f : h.flags) w.put(f ? 1 : 0);
    w.end();
    w.data();
    for (const int32_t v : h.counts) w.put(v);
    w.end();
    w.data();
    for (const int32_t v : h.program_counts) w.put(v);
    w.end();
    w.data().put(fixed::make(h.inffil, 512)).end();
    w.data().put(fixed::make(h.datexs, 40)).end();

    w.tag("BCBC");
    for (const statement_marker& m : d.statements) {
        w.data().put(fixed::make(m.kind, 2)).put(m.number).put(std::string(1, m.letter)).end();
    }
    w.tag("BEQS");
    for (const std::string& body : d.submatrix_records) w.record(body);
    w.tag("BBSL");
    w.tag("BUPD");
    w.finish();
}

}  // namespace describe
