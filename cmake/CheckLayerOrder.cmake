# The layer order of src/: a file includes only from its own folder or a folder of a lower layer, so
# every include runs downward and no two subsystems need each other. Lowest first; folders that share
# an entry (a|b) are siblings and include nothing of each other. The kit sits below the panel and the
# windows: they share it, so it may depend on none of them.
# Fails naming the file, the include and the rule; touches STAMP when every include keeps the order.
# history/ and ui/ are ordered by their inner folders: a file of history/store/ may include
# history/tables/, never the other way round. A file at their top level has no place.
# Run as: cmake -DSOURCE_DIR=<src> -DSTAMP=<file> -P CheckLayerOrder.cmake
cmake_minimum_required(VERSION 3.25)
set(layers
  platform
  sampling
  processes
  settings
  history/file
  history/values
  history/tables
  "history/clock|history/reading"
  history/store
  history/recording
  monitor
  analysis
  ui/kit
  ui/panel
  "ui/detail|ui/advisor"
  app)

# The layer of a path under src/ ("ui/kit/Style.h" is in ui/kit), or -1 with the folder in `folder`.
function(layer_of path out_rank out_folder)
  string(REGEX MATCH "^[^/]+" folder "${path}")
  if(folder STREQUAL "ui" OR folder STREQUAL "history")
    string(REGEX MATCH "^${folder}/[^/]+/" inner "${path}")
    if(inner)
      string(REGEX REPLACE "/$" "" folder "${inner}")
    endif()
  endif()
  set(rank 0)
  foreach(entry IN LISTS layers)
    string(REPLACE "|" ";" siblings "${entry}")
    if(folder IN_LIST siblings)
      set(${out_rank} ${rank} PARENT_SCOPE)
      set(${out_folder} ${folder} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out_rank} -1 PARENT_SCOPE)
  set(${out_folder} ${folder} PARENT_SCOPE)
endfunction()

# What a folder of this rank may include, for the message.
function(allowed_for rank out)
  set(names)
  set(index 0)
  foreach(entry IN LISTS layers)
    if(index LESS rank)
      string(REPLACE "|" ";" siblings "${entry}")
      list(APPEND names ${siblings})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  list(JOIN names ", " text)
  if(text STREQUAL "")
    set(text "itself")
  else()
    set(text "itself and ${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(offending)
foreach(file IN LISTS files)
  layer_of("${file}" rank folder)
  if(rank EQUAL -1)
    list(APPEND offending "src/${file}: its folder ${folder}/ has no place in the layer order: give it one in cmake/CheckLayerOrder.cmake")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  foreach(hit IN LISTS hits)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${hit}")
    layer_of("${included}" included_rank included_folder)
    # Paths that name no folder of src/ (generated protocol headers) are not ours to order.
    if(included_rank EQUAL -1 OR included_folder STREQUAL folder OR included_rank LESS rank)
      continue()
    endif()
    allowed_for(${rank} allowed)
    list(APPEND offending
         "src/${file} includes \"${included}\": ${included_folder}/ is not below ${folder}/, which may include only ${allowed}")
  endforeach()
endforeach()
if(offending)
  list(JOIN offending "\n  " lines)
  list(JOIN layers " < " order)
  string(REPLACE "|" " = " order "${order}")
  message(FATAL_ERROR "An include runs against the layer order of src/ (${order}):\n  ${lines}")
endif()
file(TOUCH "${STAMP}")
