# Run when installing: writes the desktop entry for the prefix installed into and installs it.
# Expects MARROWVANE_BUNDLE_ID, _template (the entry with @MARROWVANE_EXEC@) and _staged (where to
# write it first).

# The binary's path as the Exec key takes it: "%" doubled (it starts a field code), a path with a
# reserved character quoted, with ", `, $ and \ escaped inside the quotes, and every backslash
# doubled again, since the key's value is itself an escaped string.
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE _prefix)
string(REGEX REPLACE "/$" "" _prefix "${_prefix}")
set(_exec "${_prefix}/bin/marrowvane")
string(REPLACE "%" "%%" _exec "${_exec}")
if(_exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" _exec "${_exec}")
    set(_exec "\"${_exec}\"")
endif()
string(REPLACE "\\" "\\\\" MARROWVANE_EXEC "${_exec}")

file(READ "${_template}" _entry)
string(CONFIGURE "${_entry}" _entry @ONLY)
file(WRITE "${_staged}" "${_entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${_staged}")
