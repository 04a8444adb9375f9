# qx_second_build_headers(dir set_id): a header of second/ takes the place of the shared header of the
# same name in the second build, at its layer's top or in a folder of its layer: a forwarding header
# at the shared one's path is written into `dir`, which the build puts first on its include path. The
# public header the shared code includes is the second build's own. Files are written only when
# changed, so that a new configure rebuilds nothing. `set_id` names the set of forwarding headers: a
# compiler cache that compares the headers an object was built from does not see a new one that now
# comes first on the path, so the set goes into the compile line.
function(qx_second_build_headers dir set_id)
  set(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(written ${dir}/fendral.h)
  file(CONFIGURE OUTPUT ${dir}/fendral.h CONTENT "#include \"pelvant.h\"\n")
  file(GLOB headers CONFIGURE_DEPENDS ${root}/second/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    foreach(layer link engines api)
      # The shared header may lie in a family's folder of its layer (link/series4k/).
      file(GLOB shadowed RELATIVE ${root} ${root}/${layer}/${name} ${root}/${layer}/*/${name})
      foreach(path ${shadowed})
        file(CONFIGURE OUTPUT ${dir}/${path} CONTENT "#include \"${header}\"\n")
        list(APPEND written ${dir}/${path})
      endforeach()
    endforeach()
  endforeach()
  set(names ${written})
  list(TRANSFORM names REPLACE "^${dir}/" "")
  list(SORT names)
  string(MD5 id "${names}")
  set(${set_id} ${id} PARENT_SCOPE)
  file(GLOB_RECURSE stale ${dir}/*)
  list(REMOVE_ITEM stale ${written})
  if(stale)
    file(REMOVE ${stale})
  endif()
endfunction()
