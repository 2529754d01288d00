# Makes the check data of the washing canvases: for every "check_data" entry of manifest.json,
# runs cw_checkdata on the entry's picture with its pen, brush scale and minimum alpha, writing
# the JSON next to the picture. An entry is redone when its file is missing or older than its
# picture, its pen, the manifest (which carries the settings) or cw_checkdata itself.
#
#   cmake -DCHECKDATA=<cw_checkdata> -DASSETS=<build>/assets -P check_data.cmake
if(NOT CHECKDATA OR NOT ASSETS)
  message(FATAL_ERROR "check_data.cmake: give -DCHECKDATA=<cw_checkdata> and -DASSETS=<dir>")
endif()
set(manifest_file "${ASSETS}/manifest.json")
if(NOT EXISTS "${manifest_file}")
  message(FATAL_ERROR "check_data.cmake: ${manifest_file} is missing (run cw_assetgen first)")
endif()
file(READ "${manifest_file}" manifest)
string(JSON count ERROR_VARIABLE err LENGTH "${manifest}" check_data)
if(err)
  message(FATAL_ERROR "check_data.cmake: ${manifest_file} has no \"check_data\" list: ${err}")
endif()

set(made 0)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    foreach(key resource file picture pen brush_scale min_alpha)
      string(JSON ${key} ERROR_VARIABLE err GET "${manifest}" check_data ${i} ${key})
      if(err)
        message(FATAL_ERROR "check_data.cmake: check_data[${i}] has no \"${key}\": ${err}")
      endif()
    endforeach()
    set(out "${ASSETS}/${file}")
    set(inputs "${ASSETS}/${picture}.png" "${ASSETS}/${pen}.png" "${manifest_file}" "${CHECKDATA}")
    set(stale FALSE)
    if(NOT EXISTS "${out}")
      set(stale TRUE)
    endif()
    foreach(in IN LISTS inputs)
      if(NOT EXISTS "${in}")
        message(FATAL_ERROR "check_data.cmake: ${resource} needs ${in}, which is missing")
      endif()
      if("${in}" IS_NEWER_THAN "${out}")
        set(stale TRUE)
      endif()
    endforeach()
    if(NOT stale)
      continue()
    endif()
    # Written beside and renamed, so an interrupted build never leaves a half file.
    execute_process(
      COMMAND "${CHECKDATA}" --picture "${ASSETS}/${picture}.png" --pen "${ASSETS}/${pen}.png"
              --brush-scale ${brush_scale} --min-alpha ${min_alpha} --out "${out}.tmp"
      RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "check_data.cmake: cw_checkdata failed for ${resource}: ${log}")
    endif()
    file(RENAME "${out}.tmp" "${out}")
    math(EXPR made "${made} + 1")
  endforeach()
endif()
message(STATUS "cw_check_data: ${count} check data (${made} made)")
