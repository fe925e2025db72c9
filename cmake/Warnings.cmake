# One interface target carries the warning set; every target of ours links it privately.
add_library(zv_warnings INTERFACE)
target_compile_options(zv_warnings INTERFACE
  -Wall -Wextra -Wpedantic
  -Wshadow              # a local hiding a member is almost always a mistake
  -Wconversion          # narrowing between int sizes matters for the record's bytes
  -Wsign-conversion
  -Wold-style-cast      # casts should say what kind of cast they are
  -Wnon-virtual-dtor
  -Woverloaded-virtual
  -Wsuggest-override
  -Wnull-dereference
  -Wimplicit-fallthrough
  -Werror)
