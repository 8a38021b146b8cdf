// Run-control settings: the flag string KVRCON (one character per setting) and the
// integers KVRCNI (units and version numbers that go with some settings), with their
// getters and setters. Every other routine reads and changes them only through these.
//
// Getters check the character they find. The strict ones (kvcmdf, kvefo, kveci, kveha,
// kvfprt) end the run on an unexpected value; the resetting ones (kvrec, kvsil, kvsti,
// kvtlf, kvsif, kvlog, kvrpt) set the position to "n" and stay quiet when `errmes`
// already begins with "E", so that they work inside the fatal-error exit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace run_control {

constexpr int32_t kvrcon_length = 128;
constexpr int32_t kvrcni_length = 50;
constexpr int32_t no_delete_unit = -1000;  // unit of a delete-file setting that is off

struct block {
    std::string kvrcon;                           // position p is kvrcon[p - 1]
    std::array<int32_t, kvrcni_length> kvrcni{};  // element k is kvrcni[k - 1]
    std::string dro_name;                         // file to delete when the run succeeds (512)
    std::string dre_name;                         // file to delete when the run fails (512)

    block();
    // The settings as the start-up defaults leave them (log "n", recovery on, echoes on,
    // no files), so that library routines work before and without the start-up sequence.
    // Unused positions hold "?", unused elements -1.
    void reset();
    // Every position "?" and every element -1: the first step of the start-up sequence.
    void unset();

    char& position(int32_t p) { return kvrcon.at(static_cast<std::size_t>(p - 1)); }
    int32_t& element(int32_t k) { return kvrcni.at(static_cast<std::size_t>(k - 1)); }
};

block& flags();

}  // namespace run_control

// Getters of a flag.
void kvrec(bool& isrec, std::string& errmes);    // 1: "r" / "n"
void kvfprt(bool& fullp, std::string& errmes);   // 5: "f" / "b"
void kvcmdf(bool& iscmdf, std::string& errmes);  // 7: "y" / "n"
void kvsil(bool& issil, std::string& errmes);    // 8: "s" / "n"
void kvtlf(bool& testlf, std::string& errmes);   // 10: "y" / "n"
void kvefo(bool& efo, std::string& errmes);      // 15: "y" / "n"
void kveci(bool& eci, std::string& errmes);      // 17: "y" / "n"
void kvistp(bool& isstop);                       // 21: "y" / anything else

// Getters with more than a flag. A unit is written only when the setting is on.
void kvsti(char& issti, int32_t& stiun, std::string& errmes);  // 9: "a", "u", "n"
void kvsif(bool& sif, int32_t& sifun, std::string& errmes);    // 11
void kvlog(char& logch, int32_t& logun, std::string& errmes);  // 19: "n", "b", "l"
void kvrpt(bool& isrpt, int32_t& rptun, std::string& errmes);  // 23
void kveha(std::string& eha, std::string& errmes);             // 13; eha must be 5 characters
void kvpvi(int32_t& prveri, std::string& errmes);              // element 15, 1 when never set

// Setters.
void kvsrec(bool isrec, std::string& errmes);
void kvsapn(std::string_view abbrev);
void kvsscc(bool iscon, std::string& errmes);
void kvsfpr(bool isfpr, std::string& errmes);
void kvscmf(bool iscmdf, std::string& errmes);
void kvssil(bool issil, std::string& errmes);
void kvssti(std::string_view issti, int32_t stiun, std::string& errmes);
void kvstlf(bool testlf, std::string& errmes);
void kvssif(bool sif, int32_t sifun, std::string& errmes);
void kvsclf(bool convlf, bool echcon, std::string& errmes);
void kvseha(std::string_view eha, std::string& errmes);  // "on", "off", "local"
void kvsefo(bool efo, std::string& errmes);
void kvseci(bool eci, std::string& errmes);
void kvslog(bool islog, int32_t logun, std::string_view outch, std::string& errmes);
void kvsstp(bool isstop);
void kvsrpt(bool isrpt, int32_t rptun, std::string& errmes);
void kvswer(bool iswerr, std::string& errmes);
void kvspvi(int32_t prveri);
void kvsprn(std::string_view prname, std::string& errmes);
std::string kvprn();  // the program kind, 8 characters

// Delete-file settings: "so"/"se" set the file to delete when the run succeeds/fails
// (from dfro, dfroun, drofil), "?o"/"?e" return them.
void kvdfro(std::string_view action, bool& dfro, int32_t& dfroun, std::string& drofil, std::string& errmes);

// Root of a Command-file name ending in ".cmf" (any case): the name without it.
void mgcmrt2(std::string_view cmffilenametouse, bool& cmrtok, std::string& cmroot, int32_t& lcmroot,
             std::string& errmes);
// mgcmrt2 of the run's Command-file name.
void mgcmrt(bool& cmrtok, std::string& cmroot, int32_t& lcmroot, std::string& errmes);

namespace run_control {

// The header-array echo switched "off" for a scope and put back as it was afterwards.
class echo_off {
public:
    explicit echo_off(std::string& errmes);
    ~echo_off();
    echo_off(const echo_off&) = delete;
    echo_off& operator=(const echo_off&) = delete;

private:
    std::string saved_ = std::string(5, ' ');
    std::string& errmes_;
};

}  // namespace run_control
