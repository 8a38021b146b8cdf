/*
 * Chooses the block reader for one subheader by pairing the type on file with thisdata, the type
 * of the linked memory, and hands that reader the matching array and its index. read_data_v1 goes
 * by a two-character code, read_data_v3 by a one-letter type. A matching pair returns straight
 * from its reader, so control reaches the last line of either function only when the pair has
 * none, and that line ends in print_appropriate_error.
 */
#include "har/har_data_read.h"

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "har/putheaders_v1.h"
#include "har/read_write_error_handler.h"
#include "har/typed_blocks.h"

namespace har_data_read {
namespace {

// Serves the error text only. The codes 2R, RE and RL all come out as 'r', as does a code not
// listed here.
char v1_file_type(std::string_view code) {
    if (code == "1C") return 'c';
    if (code == "2I") return 'i';
    return 'r';
}

[[noreturn]] void unreadable(std::string_view caller, const header_info_types::header_info& h, char file_type) {
    print_appropriate_error(caller, h.in_data.thisdata, file_type);
}

}  // namespace

std::string char_to_data_str(char letter) {
    std::string_view name;
    switch (letter) {
        case 'c': name = "Character"; break;
        case 'd': name = "8byte Real"; break;
        case 'i': name = "4byte Integer"; break;
        case 'l': name = "Logical"; break;
        case 'q': name = "8byte Integer"; break;
        case 'r': name = "4byte Real"; break;
        case 's': name = "String"; break;
        default:
            // Only a file's type letter can be other: the report names the file and header read.
            read_write_error_handler::refuse_header("ichar_to_data_str", 35,
                                                    "Unknwon data type" + std::string(1, letter));
    }
    return fixed::make(name, 16);
}

// A file_type given by the caller wins over v1_code. With neither, the code RE stands in, so the
// message speaks of 4byte Real.
void print_appropriate_error(std::string_view caller, char memory_type, std::optional<char> file_type,
                             std::optional<std::string_view> v1_code) {
    const char file_letter = file_type ? *file_type : v1_file_type(v1_code.value_or("RE"));
    // Both names are formed before the message is printed, so an unknown letter is refused in
    // char_to_data_str with its own text.
    const std::string file_name = char_to_data_str(file_letter);
    const std::string memory_name = char_to_data_str(memory_type);
    kv_output::kv_to_out('t', 0, "   Can not read ", std::string(fixed::trim(file_name)), " into array of type ",
                         memory_name, "\\\\n");
    // The report names the file and the header being read.
    read_write_error_handler::refuse_header(caller, 50, "incompatible data types on file and demanded by user");
}

void read_data_v1(int32_t unitnr, header_info_types::header_info& h, int64_t& max_rec_len) {
    const std::string_view code = h.onfile_dtype;
    auto& c = h.in_data;
    const char mem = c.thisdata;
    if (code == "1C") {
        if (mem == 'c') return putheaders_v1::read_header_1c(unitnr, c.c_dat, c.index, max_rec_len, h.onfile_clen);
        if (mem == 's') return putheaders_v1::read_header_1c_s(unitnr, c.str_dat, c.index, h.onfile_clen, max_rec_len);
    } else if (code == "2I") {
        // Integer records go to integer memory only: 2I with memory 'r' is refused as 4byte
        // Integer into 4byte Real, although RE and RL records can go to integer memory.
        if (mem == 'i') return putheaders_v1::read_header_2i(unitnr, c.i_dat, c.index, max_rec_len);
    } else if (code == "2R") {
        if (mem == 'r') return putheaders_v1::read_header_2r(unitnr, c.r_dat, c.index, max_rec_len);
        if (mem == 'd') return putheaders_v1::read_header_2r_d(unitnr, c.d_dat, c.index, max_rec_len);
    } else if (code == "RE" || code == "RL") {
        if (mem == 'r') return har_data_write_r_r::read_header_r_r_v1(unitnr, c.r_dat, c.index, h.issparse);
        if (mem == 'd') return har_data_write_r_d::read_header_r_d_v1(unitnr, c.d_dat, c.index, h.issparse);
        if (mem == 'i') return har_data_write_r_i::read_header_r_i_v1(unitnr, c.i_dat, c.index, h.issparse);
    } else {
        // Any other code returns with the linked memory untouched and no error, so the refusal
        // below concerns known codes whose memory type does not fit.
        return;
    }
    unreadable("read_data_v1", h, v1_file_type(code));
}

void read_data_v3(int32_t unitnr, header_info_types::header_info& h) {
    auto& c = h.in_data;
    const bool sp = h.issparse;
    const char mem = c.thisdata;
    switch (h.data_type) {
        // Type 'v' has no data block to read, so the memory type is not looked at.
        case 'v': return;
        case 'c':
            if (mem == 'c') return har_data_write_c_c::read_header_c_c(unitnr, c.c_dat, c.index, sp, h.onfile_clen);
            if (mem == 's') return har_data_write_s_c::read_header_c_s(unitnr, c.str_dat, c.index, sp, h.onfile_clen);
            break;
        case 'd':
            // The types d, i and r can each be read into memory of all three, nine pairs in all; l
            // and q need memory of their own type.
            if (mem == 'd') return har_data_write_d_d::read_header_d_d(unitnr, c.d_dat, c.index, sp);
            if (mem == 'r') return har_data_write_d_r::read_header_d_r(unitnr, c.r_dat, c.index, sp);
            if (mem == 'i') return har_data_write_d_i::read_header_d_i(unitnr, c.i_dat, c.index, sp);
            break;
        case 'i':
            if (mem == 'd') return har_data_write_i_d::read_header_i_d(unitnr, c.d_dat, c.index, sp);
            if (mem == 'r') return har_data_write_i_r::read_header_i_r(unitnr, c.r_dat, c.index, sp);
            if (mem == 'i') return har_data_write_i_i::read_header_i_i(unitnr, c.i_dat, c.index, sp);
            break;
        case 'r':
            if (mem == 'd') return har_data_write_r_d::read_header_r_d(unitnr, c.d_dat, c.index, sp);
            if (mem == 'r') return har_data_write_r_r::read_header_r_r(unitnr, c.r_dat, c.index, sp);
            if (mem == 'i') return har_data_write_r_i::read_header_r_i(unitnr, c.i_dat, c.index, sp);
            break;
        case 'l':
            if (mem == 'l') return har_data_write_l_l::read_header_l_l(unitnr, c.l_dat, c.index, sp);
            break;
        case 'q':
            if (mem == 'q') return har_data_write_q_q::read_header_q_q(unitnr, c.q_dat, c.index, sp);
            break;
        default: break;
    }
    unreadable("read_data_v3", h, h.data_type);
}

}  // namespace har_data_read
