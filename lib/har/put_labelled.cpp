// The labelled and 8-byte writers over the general array writer, and the copy of a header
// between open files.
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "har/put_routines.h"
#include "har/read_header_methods.h"

// Works on a copy, as the caller's arguments are const, and switches off all three copies to an
// output array before the general writer runs.
void putv3haessnc(const putheaders::putv3haess_args& args, std::string& errmes) {
    static const kv_callinfo::routine_name name{"PUTV3HAESSNC"};
    kv_callinfo::call_frame frame(name);
    putheaders::putv3haess_args a = args;
    a.copytooutarray = false;
    a.copytooutarraydbl = false;
    a.copytooutintarray = false;
    a.copystyle = "gaps";
    putheaders::putv3haess(a, errmes);
}

// Empties the mapping and subset fields named here and passes the rest on, so whatever the caller
// had in them does not reach the writer.
void putv3haenossnc(const putheaders::putv3haess_args& args, std::string& errmes) {
    static const kv_callinfo::routine_name name{"PUTV3HAENOSSNC"};
    kv_callinfo::call_frame frame(name);
    putheaders::putv3haess_args a = args;
    a.nssmap = {};
    a.ssdecn = {};
    a.ssmp = {};
    a.ssmpst = {};
    a.ssios = {};
    putv3haessnc(a, errmes);
}

void putv3dv(int32_t outunit, std::string_view header, int32_t numdims, const sizes15& dimarray,
             int64_t sizedoublearray, std::span<const double> doublearr, const sizes15& stposarray,
             const sizes15& hmtowritearray, std::string_view lname, bool report, std::string& errmes) {
    static const kv_callinfo::routine_name name{"PUTV3DV"};
    kv_callinfo::call_frame frame(name);
    // Must come before first() below, whose behaviour is undefined for a count beyond the span.
    if (sizedoublearray < 0 || static_cast<std::size_t>(sizedoublearray) > doublearr.size()) {
        termination::error_stop("PUTV3DV", "Array smaller than its size", termination::internal_error);
    }
    putheaders::putv3haess_args a;
    a.unitnr = outunit;
    a.header = header;
    a.numdims = numdims;
    a.dimarray = dimarray;
    // Set together with doublearr: the data come from the 8-byte array. Fields not assigned here
    // keep their defaults, and putv3haenossnc then clears the mapping ones and the copy flags
    // follow in putv3haessnc.
    a.writefromdouble = true;
    a.doublearr = doublearr.first(static_cast<std::size_t>(sizedoublearray));
    a.stposarray = stposarray;
    a.hmtowritearray = hmtowritearray;
    a.lname = lname;
    a.report = report;
    putv3haenossnc(a, errmes);
}

// errmes is never touched: transfer_header is not given it.
void kvtrhd(std::string_view header, int32_t inun, int32_t outun, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVTRHD"};
    kv_callinfo::call_frame frame(name);
    read_header_methods::transfer_header(header, inun, outun);
}
