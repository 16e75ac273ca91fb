# Fails when a layer of the viewer includes a layer above it. From the bottom: the shell and
# package helpers (shell/, package/), ids and command tables (base/), the document and its data
# (docs/), the view and its context (view/), then what stands on the view: animation/, panes/,
# ribbon/; the frame and the command host (frame/), the compact in-place frame (embedding/), and
# the automation interface (automation/) and the application on top (app/). Includes name a header by its
# bare name (every layer's folder is on the include path), so each name is looked up in the
# layers' folders; a name that two layers hold, a relative include ("../frame/...") or a source
# outside every layer fails too.
#   cmake -DVIEWER_DIR=<viewer> -P check_layers.cmake
set(layers shell package base docs view animation panes ribbon frame embedding automation app)

# The layer of every header, by its name.
set(index 0)
foreach(layer IN LISTS layers)
  file(GLOB headers RELATIVE "${VIEWER_DIR}/${layer}" "${VIEWER_DIR}/${layer}/*.h")
  if(NOT headers)
    message(FATAL_ERROR "no headers in ${VIEWER_DIR}/${layer}")
  endif()
  foreach(header IN LISTS headers)
    if(DEFINED layer_of_${header})
      message(FATAL_ERROR "${header} is in ${layer}/ and in another layer: includes by name are ambiguous")
    endif()
    set(layer_of_${header} ${index})
  endforeach()
  set(index_of_${layer} ${index})
  math(EXPR index "${index} + 1")
endforeach()

set(faults "")
file(GLOB strays RELATIVE "${VIEWER_DIR}" "${VIEWER_DIR}/*.h" "${VIEWER_DIR}/*.cpp")
foreach(stray IN LISTS strays)
  list(APPEND faults "${stray} stands in no layer")
endforeach()

foreach(layer IN LISTS layers)
  set(own ${index_of_${layer}})
  file(GLOB sources "${VIEWER_DIR}/${layer}/*.h" "${VIEWER_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" name "${line}")
      set(wrong FALSE)
      if(name MATCHES "(^|/)\\.\\./")
        set(wrong TRUE)
      elseif(name MATCHES "^([^/]+)/(.+)$")
        # A name with a folder: that folder's layer (other libraries' folders are no layer).
        if(DEFINED index_of_${CMAKE_MATCH_1} AND index_of_${CMAKE_MATCH_1} GREATER own)
          set(wrong TRUE)
        endif()
      elseif(DEFINED layer_of_${name} AND layer_of_${name} GREATER own)
        set(wrong TRUE)
      endif()
      if(wrong)
        file(RELATIVE_PATH where "${VIEWER_DIR}" "${source}")
        list(APPEND faults "${where} includes \"${name}\"")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} includes against the layers:\n  ${text}")
endif()
message(STATUS "Viewer layers: no include goes upwards")
