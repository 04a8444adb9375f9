# The include roots: a folder of the build tree per layer that holds a link to that layer's folder
# alone, so that its headers are reached as "<layer>/..." and nothing else comes with them. A target's
# include path takes its own root and, through what it links, those of the layers below it; a target
# that compiles a layer's files or reads its headers without linking it (the colour-table resources'
# generator, a fuzz harness built from one parser, the 32-bit check), and one that compares against
# the product data's generators, names that root itself. The top of the tree is on none, so an include
# against the direction of the calls does not compile. Read by the tree's build and by the 32-bit
# check, each making the roots in its own build tree.
get_filename_component(QX_TREE_TOP ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# qx_include_root(name spelling source): the root QX_<name>_ROOT, in which the tree's file or folder
# `source` (a path from the top) is reached as "<spelling>". QX_INCLUDE_ROOT_MAPS lists each root with
# the folder of the tree it stands for, the one above `source`'s spelling ("<root>=./" or
# "<root>=./printctl/"), which the tree's build names in the root's place (CMakeLists.txt).
function(qx_include_root name spelling source)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
  get_filename_component(parent ${root}/${spelling} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${QX_TREE_TOP}/${source} ${root}/${spelling} SYMBOLIC)
  set(QX_${name}_ROOT ${root} PARENT_SCOPE)
  string(FIND "${source}" "${spelling}" at REVERSE)
  string(SUBSTRING "${source}" 0 ${at} folder)
  if(NOT "${folder}${spelling}" STREQUAL "${source}")
    message(FATAL_ERROR "the include root ${name}: ${source} does not end in its spelling ${spelling}")
  endif()
  set(QX_INCLUDE_ROOT_MAPS ${QX_INCLUDE_ROOT_MAPS} "${root}=./${folder}" PARENT_SCOPE)
endfunction()

# A root a line (scripts/check_includes.py reads these): qx_include_root(name spelling source).
qx_include_root(platform platform platform)
qx_include_root(usbif usbif usbif)
qx_include_root(sim sim sim)
qx_include_root(tool tool tool)
qx_include_root(imaging imaging printctl/imaging)
qx_include_root(link link printctl/link)
qx_include_root(engines engines printctl/engines)
qx_include_root(api api printctl/api)
# The build profile and the build's public header, included by the layers of both printer-control
# builds, each compiled with its build's profile.
qx_include_root(profile profile printctl/profile)
# What the simulator shares with the library, its wire protocol, for the USB interface's simulated
# back end; the product data generators' tables, which tests and benchmarks compare against; and the
# product data's tables compiled into the imaging kernels.
qx_include_root(sim_wire sim/wire_protocol.h sim/wire_protocol.h)
qx_include_root(data_generators data/generators data/generators)
qx_include_root(data_modules data/modules data/modules)
