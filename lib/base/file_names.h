// Building and taking apart file names. Names are fixed-length blank-padded texts; trailing
// blanks never belong to a name. The directory separator is "/".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Full path of relativename under directoryname, with "." and ".." components resolved.
// A rooted relativename is the result. The result is limited to 512 characters and to the
// length of fullname.
void kvflpn(std::string_view directoryname, std::string_view relativename, std::string& fullname,
            std::string& errmes);
// kvflpn where the name is only shown: false, with fullname blank, where kvflpn would end
// the run (a result longer than the limit, an illegal combination).
bool try_full_path_name(std::string_view directoryname, std::string_view relativename, std::string& fullname,
                        std::string& errmes);
void kvflfn(std::string_view directoryname, std::string_view shortfilename, std::string& fullfilename,
            std::string& errmes);

// origfilename, which must end with origfilesuffix (exact characters), with that suffix
// replaced by newfilesuffix.
void kvchsf(std::string_view origfilename, std::string_view origfilesuffix, std::string_view newfilesuffix,
            std::string& newfilename, std::string& errmes);

// origfn with the text from its last full stop on replaced by newsuf (".log").
void kvcfe(std::string_view origfn, std::string_view newsuf, std::string& newfn, std::string& errmes);

// The name after the last directory separator.
void kvshfn(std::string_view thisfilename, std::string& shortfilename, std::string& errmes);

// Removes surrounding double quotes and then a trailing suffix (any letter case) in place;
// a name equal to the suffix stays.
void kvomsf(std::string& str1, std::string_view suffix, std::string& errmes);
// kvomsf, returning the suffix that names the file again when added to what is left: the one
// cut off, in the letter case written, else `suffix`.
std::string cut_suffix(std::string& str1, std::string_view suffix, std::string& errmes);

// A new temporary file "kvxx1" + suffix ... "kvx99" + suffix in the current directory,
// created exclusively (mode 0600) so that no existing file is ever reused, and different
// from nothis (any letter case). A folder crowded with kept logs of failed runs goes on with
// "kv100" ... "kv999", so that old files never stop a run. When none can be created the run
// ends, naming the folder and the reason.
void kvtmn2(std::string_view suffix, std::string_view nothis, std::string& fname, std::string& errmes);
// kvtmn2, giving the number of the name taken: above numbered_temporary_names only in a
// crowded folder, which the caller may tell the user.
int32_t take_temporary_name(std::string_view suffix, std::string_view nothis, std::string& fname,
                            std::string& errmes);
constexpr int32_t numbered_temporary_names = 99;
constexpr int32_t crowded_temporary_names = 999;
void kvtmpn(std::string_view suffix, std::string& fname, std::string& errmes);
// A fresh temporary name for a file that its opening creates afresh: kvtmpn reserves the name
// by creating the file, which is removed again here, so that the run leaves nothing at it.
std::string fresh_temporary_name(std::string_view suffix, std::string& errmes);

// Deletes every file (not the subdirectories) of the directory; a missing directory has
// nothing to delete. A file that cannot be deleted ends the run.
void kvdfld(std::string_view thisdirectory, std::string& errmes);

