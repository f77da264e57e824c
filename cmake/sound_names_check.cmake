# Sound sequences are asked for by names checked when the code is compiled: a known name builds,
# a misspelt one does not.
set(kroly_names_dir ${CMAKE_BINARY_DIR}/sound_name_probes)
file(MAKE_DIRECTORY ${kroly_names_dir})
file(WRITE ${kroly_names_dir}/known.cpp
     "#include \"data/sound_sequences.h\"\nconstexpr kroly::SequenceName kName(\"sleck_ok\");\n")
file(WRITE ${kroly_names_dir}/misspelt.cpp
     "#include \"data/sound_sequences.h\"\nconstexpr kroly::SequenceName kName(\"sleck_okk\");\n")
set(kroly_names_compile ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${KROLY_FLOORS_DIR}/data
                        -I${KROLY_FLOORS_DIR}/platform)
add_test(NAME sound_names.known_name_compiles
         COMMAND ${kroly_names_compile} ${kroly_names_dir}/known.cpp)
add_test(NAME sound_names.misspelt_name_does_not_compile
         COMMAND ${kroly_names_compile} ${kroly_names_dir}/misspelt.cpp)
set_tests_properties(sound_names.known_name_compiles PROPERTIES LABELS sound_names)
set_tests_properties(sound_names.misspelt_name_does_not_compile
                     PROPERTIES WILL_FAIL TRUE LABELS sound_names)
