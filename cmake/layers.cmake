# The layers of scripts/layers.txt as the build sees them, and the rule for
# links: a target of a folder's layer links only libraries of its own folder
# and of the layers below it, never a peer's or a higher layer's.
#
# The layer of a target is its ORBLEX_LAYER property when set, else it comes
# from its name: orblex_<folder> (the folder's library),
# orblex_test_support_<folder> (the test support of the folder's tests) and
# test_<folder>_<unit> (a unit test program). Other targets (the
# executable, orblex_whole_tree, imported libraries) are left alone.

# Reads the table: ORBLEX_LAYER_FOLDERS (lowest first) and, for each folder,
# ORBLEX_LAYER_RANK_<folder> (its line, from 0), in the caller's scope.
macro(orblex_read_layers table)
  file(STRINGS ${table} _orblex_layer_lines REGEX "^[a-z]")
  set(ORBLEX_LAYER_FOLDERS "")
  set(_orblex_rank 0)
  foreach(_orblex_line IN LISTS _orblex_layer_lines)
    string(REGEX REPLACE "#.*" "" _orblex_line "${_orblex_line}")
    string(STRIP "${_orblex_line}" _orblex_line)
    string(REGEX REPLACE "[ \t]+" ";" _orblex_peers "${_orblex_line}")
    foreach(_orblex_folder IN LISTS _orblex_peers)
      set(ORBLEX_LAYER_RANK_${_orblex_folder} ${_orblex_rank})
      list(APPEND ORBLEX_LAYER_FOLDERS ${_orblex_folder})
    endforeach()
    math(EXPR _orblex_rank "${_orblex_rank} + 1")
  endforeach()
endmacro()

# The folder whose layer the target `name` belongs to, or empty.
function(orblex_layer_of name out)
  if(TARGET ${name})
    get_target_property(layer ${name} ORBLEX_LAYER)
    if(layer)
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endif()
  set(rest "")
  if(name MATCHES "^orblex_test_support_(.+)$")
    set(rest ${CMAKE_MATCH_1})
  elseif(name MATCHES "^orblex_(.+)$")
    set(rest ${CMAKE_MATCH_1})
  elseif(name MATCHES "^test_(.+)$")
    set(rest ${CMAKE_MATCH_1})
  endif()
  set(found "")
  # The longest folder name that the rest is or starts with (compile_window
  # before a folder named compile).
  foreach(folder IN LISTS ORBLEX_LAYER_FOLDERS)
    string(LENGTH "${folder}" length)
    string(LENGTH "${found}" best)
    if((rest STREQUAL folder OR rest MATCHES "^${folder}_") AND length GREATER best)
      set(found ${folder})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Stops the configure with every link of the given targets that breaks the
# rule, one line each.
function(orblex_check_layer_links)
  set(faults "")
  foreach(target IN LISTS ARGN)
    orblex_layer_of(${target} from)
    if(NOT from)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      orblex_layer_of("${link}" to)
      if(NOT to OR to STREQUAL from)
        continue()
      endif()
      if(ORBLEX_LAYER_RANK_${to} GREATER ORBLEX_LAYER_RANK_${from})
        list(APPEND faults "${target} links ${link}: a layer above (${to} is above ${from})")
      elseif(ORBLEX_LAYER_RANK_${to} EQUAL ORBLEX_LAYER_RANK_${from})
        list(APPEND faults "${target} links ${link}: a peer layer (${to} and ${from})")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(REMOVE_DUPLICATES faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "LAYER FAULT in the links (scripts/layers.txt):\n  ${text}")
  endif()
endfunction()

# Every target made in the given folders (of the build tree's sources).
function(orblex_targets_of out)
  set(all "")
  foreach(dir IN LISTS ARGN)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# The folders whose libraries the library `lib` links, itself among them,
# directly or through others.
function(orblex_layer_closure lib out)
  set(seen "")
  set(todo ${lib})
  while(todo)
    list(POP_FRONT todo next)
    orblex_layer_of(${next} folder)
    if(NOT folder OR NOT next STREQUAL "orblex_${folder}" OR folder IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${folder})
    get_target_property(links ${next} LINK_LIBRARIES)
    if(links)
      list(APPEND todo ${links})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
