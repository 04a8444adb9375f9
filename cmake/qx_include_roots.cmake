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
# `source` (a path from the top) is reached as "<spelling>".
function(qx_include_root name spelling source)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
  get_filename_component(parent ${root}/${spelling} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${QX_TREE_TOP}/${source} ${root}/${spelling} SYMBOLIC)
  set(QX_${name}_ROOT ${root} PARENT_SCOPE)
endfunction()

foreach(layer platform usbif sim tool)
  qx_include_root(${layer} ${layer} ${layer})
endforeach()
foreach(layer imaging link engines api)
  qx_include_root(${layer} ${layer} printctl/${layer})
endforeach()
# What the simulator shares with the library, its wire protocol, for the USB interface's simulated
# back end; and the product data generators' tables, which tests and benchmarks compare against.
qx_include_root(sim_wire sim/wire_protocol.h sim/wire_protocol.h)
qx_include_root(data_generators data/generators data/generators)
