// Routines that only the model compiler really has. The parsers that generated programs
// share with it still call them; here each one reports that it should not be called and
// returns "E-Routine should not be called" in its last argument, errmes. The other
// arguments are those of the compiler's routines and are ignored, whatever their types.
// Also the one real routine of the family: kvisex, which removes a "!" comment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace compiler_stubs {

// kvncal with the stub's six-character name, then the trail line of that name.
void refuse(std::string_view name, std::string& errmes);

template <class... Arguments>
std::string& errmes_of(Arguments&&... arguments) {
    static_assert(sizeof...(Arguments) > 0, "a stub needs its errmes argument");
    using last = std::tuple_element_t<sizeof...(Arguments) - 1, std::tuple<Arguments...>>;
    static_assert(std::is_same_v<last, std::string&>, "the last argument of a stub is errmes");
    return std::get<sizeof...(Arguments) - 1>(std::forward_as_tuple(arguments...));
}

// A stub: called with the compiler routine's arguments, it refuses under its label.
struct stub {
    std::string_view label;
    template <class... Arguments>
    void operator()(Arguments&&... arguments) const {
        refuse(label, errmes_of(arguments...));
    }
};

}  // namespace compiler_stubs

inline constexpr compiler_stubs::stub mrcdfa{"MRCDFA"};  // csno, igno, fstasl, errmes
inline constexpr compiler_stubs::stub mrcdsc{"MRCDSC"};  // errmes
inline constexpr compiler_stubs::stub mrsaor{"MRSAOR"};  // setno, exsetn, offset, ... innam, errmes
inline constexpr compiler_stubs::stub mrscvi{"MRSCVI"};  // tstval, mmntp, ... tpcsi, errmes
inline constexpr compiler_stubs::stub mrsel{"MRSEL "};   // lineno, line, errmes
inline constexpr compiler_stubs::stub mrsesc{"MRSESC"};  // echo, eof, errmes
inline constexpr compiler_stubs::stub mrsgnl{"MRSGNL"};  // lstlno, echo, eof, line, length, errmes
inline constexpr compiler_stubs::stub mrsgnt{"MRSGNT"};  // echo, type, sttok, token, ltoken, errmes
inline constexpr compiler_stubs::stub mrsgsc{"MRSGSC"};  // chstr, echo, mlkahd, eof, chfnd, errmes
inline constexpr compiler_stubs::stub mrsme{"MRSME "};   // selno, secpos, errmes
inline constexpr compiler_stubs::stub mrsse{"MRSSE "};   // selno, secpos, errmes
inline constexpr compiler_stubs::stub mrssnm{"MRSSNM"};  // selno, secpos, errmes
inline constexpr compiler_stubs::stub mrttk9{"MRTTK9"};  // unit, dim, dname, array, ... nrec, errmes
inline constexpr compiler_stubs::stub mrcnsi{"MRCNSI"};  // errmes
inline constexpr compiler_stubs::stub mrtmo{"MRTMO "};   // unit, dim, dname, array, ... nrec, errmes

// testva, parval, parnam, errmes: does nothing; errmes is left as it is.
template <class... Arguments>
void mrincp(Arguments&&...) {}

// Removes a trailing "!" comment from line (blanking it); "!!" stands for a literal "!".
// newlen is the declared length less what was removed.
void kvisex(std::string& line, int32_t& newlen, std::string& errmes);
