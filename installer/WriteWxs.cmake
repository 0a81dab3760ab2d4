# Writes the wixl source of Tessel's installer package: the files of the SDK's bin/ folder in
# a program folder, and the module's registration as registry rows of the package, made from
# the registry scripts that Tessel.dll runs itself (src/registration/*.rgs). Run as
#   cmake -DIDL=... -DSCRIPTS=a.rgs|b.rgs -DBIN=<staged bin/> -DVERSION=1.0.0 -DARCH=x86|x64
#         -DMANUFACTURER=... -DOUTPUT=Tessel.wxs -P WriteWxs.cmake
# The type library's keys are registry rows too, made from the IDL's library: the keys that
# RegisterTypeLib writes for it. Windows Installer removes them as it removes the class keys,
# whichever msiexec runs the removal and whether or not Tessel.dll is still there to be read.
# A script named after a coclass (CIdMap.rgs) is that class's script: its %CLSID% is the
# coclass's uuid in the IDL. %APPID% and %LIBID% are the library's uuid, %MODULE% the installed
# Tessel.dll. Script lines become rows: "key" and "fresh" a key that uninstalling takes away
# with everything under it, "value" a string value.
cmake_minimum_required(VERSION 3.25)

foreach(input IDL SCRIPTS BIN VERSION ARCH MANUFACTURER OUTPUT)
    if(NOT DEFINED ${input})
        message(FATAL_ERROR "WriteWxs.cmake: -D${input}=... is missing")
    endif()
endforeach()
string(REPLACE "|" ";" SCRIPTS "${SCRIPTS}")

# Every GUID of the package that must stay the same from build to build is made from a name.
set(namespace 4E2B7C1A-9D35-4F08-B6E1-3A7C52D9E840)
function(stable_guid out name)
    string(UUID guid NAMESPACE ${namespace} NAME "${ARCH}:${name}" TYPE SHA1 UPPER)
    set(${out} "{${guid}}" PARENT_SCOPE)
endfunction()

function(xml_escaped out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# MSI formats the text of a registry row: brackets would name properties. A text that opens
# with "#" would be taken for a number, and is refused.
function(row_text out text)
    if(text MATCHES "^#")
        message(FATAL_ERROR "WriteWxs.cmake: a value opens with #, which MSI would read as a number: ${text}")
    endif()
    string(REPLACE "[" "[\\[]" text "${text}")
    string(REPLACE "]" "[\\]]" text "${text}")
    string(REPLACE "%MODULE%" "[#TesselDll]" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${IDL} idl)
set(uuid_pattern "[0-9A-Fa-f]+-[0-9A-Fa-f]+-[0-9A-Fa-f]+-[0-9A-Fa-f]+-[0-9A-Fa-f]+")
if(NOT idl MATCHES "\\[(uuid\\((${uuid_pattern})\\)[^]]*)\\][ \t\r\n]*library[ \t\r\n]+Tessel")
    message(FATAL_ERROR "WriteWxs.cmake: no library Tessel in ${IDL}")
endif()
set(library_attributes "${CMAKE_MATCH_1}")
string(TOUPPER "{${CMAKE_MATCH_2}}" libid)
if(NOT library_attributes MATCHES "version\\(([0-9]+)\\.([0-9]+)\\)")
    message(FATAL_ERROR "WriteWxs.cmake: the library in ${IDL} has no version")
endif()
math(EXPR library_version "(${CMAKE_MATCH_1} << 8) + ${CMAKE_MATCH_2}")
if(NOT library_attributes MATCHES "lcid\\(([0-9]+)\\)")
    message(FATAL_ERROR "WriteWxs.cmake: the library in ${IDL} has no lcid")
endif()
set(library_lcid ${CMAKE_MATCH_1})
if(NOT library_attributes MATCHES "helpstring\\(\"([^\"]*)\"\\)")
    message(FATAL_ERROR "WriteWxs.cmake: the library in ${IDL} has no helpstring")
endif()
set(library_help "${CMAKE_MATCH_1}")
# The library's flags as RegisterTypeLib writes them: restricted 1, control 2, hidden 4, and 8
# for the image on disk that every registered library has.
set(library_flags 8)
foreach(flag restricted:1 control:2 hidden:4)
    string(REPLACE ":" ";" flag "${flag}")
    list(GET flag 0 attribute)
    list(GET flag 1 bit)
    if(library_attributes MATCHES "(^|[ ,])${attribute}([ ,]|$)")
        math(EXPR library_flags "${library_flags} + ${bit}")
    endif()
endforeach()
# The version key names major and minor version in hexadecimal, as RegisterTypeLib does.
function(lower_hex out value)
    math(EXPR value "${value}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" value "${value}")
    string(TOLOWER "${value}" value)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
math(EXPR library_major "${library_version} >> 8")
math(EXPR library_minor "${library_version} & 255")
lower_hex(library_major_hex ${library_major})
lower_hex(library_minor_hex ${library_minor})
lower_hex(library_lcid_hex ${library_lcid})

set(install_folder Tessel)
if(ARCH STREQUAL "x64")
    set(program_files ProgramFiles64Folder)
    set(win64 " Win64=\"yes\"")
    set(library_platform win64)
else()
    set(program_files ProgramFilesFolder)
    set(win64 "")
    set(library_platform win32)
endif()

# The registry rows of one script, as RegistryValue elements of the module's component.
set(rows "")
foreach(script IN LISTS SCRIPTS)
    get_filename_component(class ${script} NAME_WE)
    set(clsid "")
    if(idl MATCHES "uuid\\((${uuid_pattern})\\)[^]]*\\][ \t\r\n]*coclass[ \t\r\n]+${class}[ \t\r\n{]")
        string(TOUPPER "{${CMAKE_MATCH_1}}" clsid)
    endif()
    # One list element per line; the semicolons of the text stand aside meanwhile.
    file(READ ${script} content)
    string(REPLACE ";" "@semicolon@" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^@semicolon@")
            continue()
        endif()
        string(REPLACE "@semicolon@" ";" line "${line}")
        string(REPLACE "%APPID%" "${libid}" line "${line}")
        string(REPLACE "%LIBID%" "${libid}" line "${line}")
        if(line MATCHES "%CLSID%")
            if(clsid STREQUAL "")
                message(FATAL_ERROR "WriteWxs.cmake: ${script} names %CLSID%, and no coclass ${class} is in ${IDL}")
            endif()
            string(REPLACE "%CLSID%" "${clsid}" line "${line}")
        endif()
        # The module's path is the one placeholder left to MSI, in the text of a value.
        string(REPLACE "%MODULE%" "" unknown "${line}")
        if(unknown MATCHES "%")
            message(FATAL_ERROR "WriteWxs.cmake: an unknown placeholder in ${script}: ${line}")
        endif()
        if(line MATCHES "^(key|fresh)[ \t]+([^ \t]+)$")
            xml_escaped(key "${CMAKE_MATCH_2}")
            string(APPEND rows "            <RegistryValue Root=\"HKCR\" Key=\"${key}\" Name=\"*\" Type=\"string\" Value=\"\"/>\n")
        elseif(line MATCHES "^value[ \t]+([^ \t]+)[ \t]+([^ \t]+)[ \t]*(.*)$")
            set(key "${CMAKE_MATCH_1}")
            set(name "${CMAKE_MATCH_2}")
            row_text(text "${CMAKE_MATCH_3}")
            xml_escaped(key "${key}")
            xml_escaped(text "${text}")
            if(name STREQUAL "@")
                set(name_attribute "")
            else()
                xml_escaped(name "${name}")
                set(name_attribute " Name=\"${name}\"")
            endif()
            string(APPEND rows "            <RegistryValue Root=\"HKCR\" Key=\"${key}\"${name_attribute} Type=\"string\" Value=\"${text}\"/>\n")
        else()
            message(FATAL_ERROR "WriteWxs.cmake: a line that is no statement in ${script}: ${line}")
        endif()
    endforeach()
endforeach()

# The type library's keys: its help string on the version key, the module's path for the
# locale and platform, the flags, and the help folder (the install folder, written without the
# closing backslash that a folder property carries, as RegisterTypeLib writes it).
row_text(library_help_text "${library_help}")
xml_escaped(library_help_text "${library_help_text}")
set(library_key "TypeLib\\${libid}\\${library_major_hex}.${library_minor_hex}")
string(APPEND rows
       "            <RegistryValue Root=\"HKCR\" Key=\"${library_key}\" Type=\"string\" Value=\"${library_help_text}\"/>\n"
       "            <RegistryValue Root=\"HKCR\" Key=\"${library_key}\\${library_lcid_hex}\\${library_platform}\" Type=\"string\" Value=\"[#TesselDll]\"/>\n"
       "            <RegistryValue Root=\"HKCR\" Key=\"${library_key}\\FLAGS\" Type=\"string\" Value=\"${library_flags}\"/>\n"
       "            <RegistryValue Root=\"HKCR\" Key=\"${library_key}\\HELPDIR\" Type=\"string\" Value=\"[${program_files}]${install_folder}\"/>\n")

# The files of bin/: Tessel.dll, the runtime DLLs beside it, and the locale folders.
# wixl takes the files' sources relative to the folder of the .wxs.
get_filename_component(output_folder ${OUTPUT} DIRECTORY)
file(RELATIVE_PATH source_bin ${output_folder} ${BIN})
file(GLOB top_files RELATIVE ${BIN} ${BIN}/*.dll)
file(GLOB folders RELATIVE ${BIN} ${BIN}/*)
list(FILTER folders EXCLUDE REGEX "\\.dll$")
list(REMOVE_ITEM top_files Tessel.dll)
list(SORT top_files)
list(SORT folders)

set(components "")
set(component_refs "")
function(file_component out_var folder file)
    string(MAKE_C_IDENTIFIER "${folder}/${file}" id)
    stable_guid(guid "${folder}/${file}")
    if(folder STREQUAL "")
        set(source ${source_bin}/${file})
    else()
        set(source ${source_bin}/${folder}/${file})
    endif()
    xml_escaped(source "${source}")
    set(${out_var} "            <Component Id=\"c_${id}\" Guid=\"${guid}\"${win64}>
                <File Id=\"f_${id}\" Name=\"${file}\" Source=\"${source}\" KeyPath=\"yes\"/>
            </Component>\n" PARENT_SCOPE)
    set(ref "            <ComponentRef Id=\"c_${id}\"/>\n")
    set(component_refs "${component_refs}${ref}" PARENT_SCOPE)
endfunction()

foreach(file IN LISTS top_files)
    file_component(component "" ${file})
    string(APPEND components "${component}")
endforeach()
foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" folder_id)
    string(APPEND components "            <Directory Id=\"d_${folder_id}\" Name=\"${folder}\">\n")
    file(GLOB folder_files RELATIVE ${BIN}/${folder} ${BIN}/${folder}/*)
    list(SORT folder_files)
    foreach(file IN LISTS folder_files)
        file_component(component ${folder} ${file})
        string(REPLACE "\n            " "\n                " component "${component}")
        string(APPEND components "    ${component}")
    endforeach()
    string(APPEND components "            </Directory>\n")
endforeach()

stable_guid(upgrade_code "upgrade")
stable_guid(module_guid "Tessel.dll")
xml_escaped(module_source "${source_bin}/Tessel.dll")
xml_escaped(manufacturer "${MANUFACTURER}")

file(WRITE ${OUTPUT} "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<!-- Made by installer/WriteWxs.cmake: the installer of Tessel ${VERSION} (${ARCH}). -->
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Product Id=\"*\" Name=\"Tessel ${VERSION}\" Language=\"1033\" Version=\"${VERSION}\"
           Manufacturer=\"${manufacturer}\" UpgradeCode=\"${upgrade_code}\">
    <Package InstallerVersion=\"200\" Compressed=\"yes\" InstallScope=\"perMachine\"
             Description=\"Tessel ${VERSION}, the markup identity and metadata module\"/>
    <Media Id=\"1\" Cabinet=\"tessel.cab\" EmbedCab=\"yes\"/>
    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">
      <Directory Id=\"${program_files}\">
        <Directory Id=\"INSTALLFOLDER\" Name=\"${install_folder}\">
            <Component Id=\"c_Tessel_dll\" Guid=\"${module_guid}\"${win64}>
                <File Id=\"TesselDll\" Name=\"Tessel.dll\" Source=\"${module_source}\" KeyPath=\"yes\"/>
${rows}            </Component>
${components}        </Directory>
      </Directory>
    </Directory>
    <Feature Id=\"Tessel\" Title=\"Tessel\" Level=\"1\">
            <ComponentRef Id=\"c_Tessel_dll\"/>
${component_refs}    </Feature>
  </Product>
</Wix>
")

