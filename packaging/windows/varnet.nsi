; The Windows installer of Varnet, built by scripts/windows/make-installer.sh with
;   makensis -DVERSION=1.2.3 -DSTAGE=<folder> -DFILE_LIST=<nsh> -DICON=<ico> -DOUTFILE=<exe>
; STAGE holds the installed layout: varnet.exe with Qt's DLLs and plugins, bin\tembrix.exe,
; translations\, licenses\ and qt.conf. FILE_LIST removes exactly those files again.
;
; Installs for all users into Program Files when run by an administrator (or with /AllUsers),
; otherwise for the current user into %LOCALAPPDATA%\Programs (or with /CurrentUser); /S is
; silent. The uninstaller takes the same switches and is started with the right one from
; "Apps und Features".

; 64-bit like the programs: runs on wine without its 32-bit part, and sees the 64-bit registry.
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION | STAGE | FILE_LIST | ICON | OUTFILE
  !error "VERSION, STAGE, FILE_LIST, ICON and OUTFILE must be defined"
!endif

!define PRODUCT "Varnet"
!define MAKER "Brisoll"
!define APP_KEY "Software\${MAKER}\${PRODUCT}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define APP_PATHS_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths"
!define CLASSES "Software\Classes"
; tembrix.exe alone in a folder on PATH: the Qt DLLs beside varnet.exe stay off PATH.
!define COMMAND_DIR "$INSTDIR\bin"
!define USER_ENVIRONMENT "Environment"
!define SYSTEM_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${APP_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallDir"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${APP_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "Für eine Installation für alle Benutzer dieses Computers fehlen Ihrem Konto die Administratorrechte."
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include x64.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licenses\Varnet-Lizenz.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

; Version information of the installer itself.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileDescription" "Installation von ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "LegalCopyright" "Copyright (C) ${MAKER}"
VIAddVersionKey /LANG=${LANG_GERMAN} "OriginalFilename" "${PRODUCT}-${VERSION}-setup.exe"

Var PathEntryAdded

; The GAEB families, each with its own file type ("ProgID"), and their 18 extensions.
!macro ForEachExtension MACRO
  !insertmacro ${MACRO} ".x81" "Varnet.GaebXml"
  !insertmacro ${MACRO} ".x82" "Varnet.GaebXml"
  !insertmacro ${MACRO} ".x83" "Varnet.GaebXml"
  !insertmacro ${MACRO} ".x84" "Varnet.GaebXml"
  !insertmacro ${MACRO} ".x85" "Varnet.GaebXml"
  !insertmacro ${MACRO} ".x86" "Varnet.GaebXml"
  !insertmacro ${MACRO} ".p81" "Varnet.Gaeb2000"
  !insertmacro ${MACRO} ".p82" "Varnet.Gaeb2000"
  !insertmacro ${MACRO} ".p83" "Varnet.Gaeb2000"
  !insertmacro ${MACRO} ".p84" "Varnet.Gaeb2000"
  !insertmacro ${MACRO} ".p85" "Varnet.Gaeb2000"
  !insertmacro ${MACRO} ".p86" "Varnet.Gaeb2000"
  !insertmacro ${MACRO} ".d81" "Varnet.Gaeb90"
  !insertmacro ${MACRO} ".d82" "Varnet.Gaeb90"
  !insertmacro ${MACRO} ".d83" "Varnet.Gaeb90"
  !insertmacro ${MACRO} ".d84" "Varnet.Gaeb90"
  !insertmacro ${MACRO} ".d85" "Varnet.Gaeb90"
  !insertmacro ${MACRO} ".d86" "Varnet.Gaeb90"
!macroend

!macro WriteFileType PROGID DESCRIPTION
  WriteRegStr SHCTX "${CLASSES}\${PROGID}" "" "${DESCRIPTION}"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\varnet.exe,0"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\varnet.exe" "%1"'
!macroend

; "Open with" always; the default only where no other program owns the extension yet (HKCR
; shows the user's and the machine's classes together).
!macro RegisterExtension EXT PROGID
  WriteRegStr SHCTX "${CLASSES}\${EXT}\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "${CLASSES}\Applications\varnet.exe\SupportedTypes" "${EXT}" ""
  ReadRegStr $0 HKCR "${EXT}" ""
  ${If} $0 == ""
    WriteRegStr SHCTX "${CLASSES}\${EXT}" "" "${PROGID}"
  ${EndIf}
!macroend

; Takes back only what is ours: a default set to another program stays.
!macro UnregisterExtension EXT PROGID
  DeleteRegValue SHCTX "${CLASSES}\${EXT}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "${CLASSES}\${EXT}\OpenWithProgids"
  ReadRegStr $0 SHCTX "${CLASSES}\${EXT}" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue SHCTX "${CLASSES}\${EXT}" ""
  ${EndIf}
  DeleteRegKey /ifempty SHCTX "${CLASSES}\${EXT}"
!macroend

; PATH: the user's for a per-user install, the machine's for all users. NSIS strings hold
; 1024 characters; a longer PATH would come back cut off, so it is left alone.
!macro ReadPath OUT
  ${If} $MultiUser.InstallMode == "AllUsers"
    ReadRegStr ${OUT} HKLM "${SYSTEM_ENVIRONMENT}" "Path"
  ${Else}
    ReadRegStr ${OUT} HKCU "${USER_ENVIRONMENT}" "Path"
  ${EndIf}
!macroend

!macro WritePath VALUE
  ${If} $MultiUser.InstallMode == "AllUsers"
    WriteRegExpandStr HKLM "${SYSTEM_ENVIRONMENT}" "Path" "${VALUE}"
  ${Else}
    WriteRegExpandStr HKCU "${USER_ENVIRONMENT}" "Path" "${VALUE}"
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

; FindText: pushes (haystack, needle), returns the rest of haystack from needle on, or "".
Function FindText
  Exch $R1 ; needle
  Exch
  Exch $R0 ; haystack
  Push $R2
  Push $R3
  Push $R4
  StrLen $R3 $R1
  StrCpy $R2 0
  ${Do}
    StrCpy $R4 $R0 $R3 $R2
    ${If} $R4 == $R1
      StrCpy $R0 $R0 "" $R2
      ${Break}
    ${EndIf}
    ${If} $R4 == ""
      StrCpy $R0 ""
      ${Break}
    ${EndIf}
    IntOp $R2 $R2 + 1
  ${Loop}
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

Function AddCommandDirToPath
  StrCpy $PathEntryAdded "0"
  !insertmacro ReadPath $1
  StrLen $2 $1
  ${If} $2 > 900
    DetailPrint "PATH ist zu lang; tembrix.exe liegt in ${COMMAND_DIR}."
    Return
  ${EndIf}
  ; Already there (a repair install): nothing to add.
  Push ";$1;"
  Push ";${COMMAND_DIR};"
  Call FindText
  Pop $3
  ${If} $3 != ""
    StrCpy $PathEntryAdded "1"
    Return
  ${EndIf}
  ${If} $1 == ""
    StrCpy $1 "${COMMAND_DIR}"
  ${Else}
    StrCpy $1 "$1;${COMMAND_DIR}"
  ${EndIf}
  !insertmacro WritePath $1
  StrCpy $PathEntryAdded "1"
FunctionEnd

; Rebuilds PATH from its entries without ours (in any letter case, with or without a
; trailing backslash).
Function un.RemoveCommandDirFromPath
  !insertmacro ReadPath $1
  StrLen $2 $1
  ${If} $2 >= 1023
    DetailPrint "PATH ist zu lang; bitte ${COMMAND_DIR} selbst aus PATH entfernen."
    Return
  ${EndIf}
  StrCpy $3 ""   ; new PATH
  StrCpy $4 ""   ; current entry
  StrCpy $5 0    ; position
  StrCpy $7 0    ; found
  ${Do}
    StrCpy $6 $1 1 $5
    ${If} $6 == ";"
    ${OrIf} $6 == ""
      ${If} $4 == "${COMMAND_DIR}"
      ${OrIf} $4 == "${COMMAND_DIR}\"
        StrCpy $7 1
      ${ElseIf} $4 != ""
        ${If} $3 == ""
          StrCpy $3 $4
        ${Else}
          StrCpy $3 "$3;$4"
        ${EndIf}
      ${EndIf}
      StrCpy $4 ""
      ${If} $6 == ""
        ${Break}
      ${EndIf}
    ${Else}
      StrCpy $4 "$4$6"
    ${EndIf}
    IntOp $5 $5 + 1
  ${Loop}
  ${If} $7 == 1
    !insertmacro WritePath $3
  ${EndIf}
FunctionEnd

Function .onInit
  SetRegView 64
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Varnet" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"

  WriteUninstaller "$INSTDIR\Deinstallieren.exe"

  ; Where and how it was installed, for a later update and for the uninstaller.
  WriteRegStr SHCTX "${APP_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr SHCTX "${APP_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${APP_KEY}" "Version" "${VERSION}"

  ; Start menu.
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\varnet.exe" "" "$INSTDIR\varnet.exe" 0 \
    SW_SHOWNORMAL "" "GAEB-Leistungsverzeichnisse in PDF umwandeln"

  ; File types: Explorer's "Open with" and, where free, the default.
  !insertmacro WriteFileType "Varnet.GaebXml" "GAEB-DA-XML-Leistungsverzeichnis"
  !insertmacro WriteFileType "Varnet.Gaeb2000" "GAEB-2000-Leistungsverzeichnis"
  !insertmacro WriteFileType "Varnet.Gaeb90" "GAEB-90-Leistungsverzeichnis"
  WriteRegStr SHCTX "${CLASSES}\Applications\varnet.exe" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr SHCTX "${CLASSES}\Applications\varnet.exe\shell\open\command" "" \
    '"$INSTDIR\varnet.exe" "%1"'
  !insertmacro ForEachExtension RegisterExtension
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; The command line: tembrix from any console (PATH) and from Win+R (App Paths).
  WriteRegStr SHCTX "${APP_PATHS_KEY}\tembrix.exe" "" "${COMMAND_DIR}\tembrix.exe"
  WriteRegStr SHCTX "${APP_PATHS_KEY}\varnet.exe" "" "$INSTDIR\varnet.exe"
  Call AddCommandDirToPath
  WriteRegStr SHCTX "${APP_KEY}" "PathEntry" "$PathEntryAdded"

  ; "Apps und Features".
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varnet.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\Deinstallieren.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\Deinstallieren.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  ReadRegStr $0 SHCTX "${APP_KEY}" "PathEntry"
  ${If} $0 == "1"
    Call un.RemoveCommandDirFromPath
  ${EndIf}

  !insertmacro ForEachExtension UnregisterExtension
  DeleteRegKey SHCTX "${CLASSES}\Varnet.GaebXml"
  DeleteRegKey SHCTX "${CLASSES}\Varnet.Gaeb2000"
  DeleteRegKey SHCTX "${CLASSES}\Varnet.Gaeb90"
  DeleteRegKey SHCTX "${CLASSES}\Applications\varnet.exe"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey SHCTX "${APP_PATHS_KEY}\tembrix.exe"
  DeleteRegKey SHCTX "${APP_PATHS_KEY}\varnet.exe"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${APP_KEY}"
  DeleteRegKey /ifempty SHCTX "Software\${MAKER}"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; Exactly the files the installer put there; folders only when they are empty then.
  !include "${FILE_LIST}"
  Delete "$INSTDIR\Deinstallieren.exe"
  RMDir "$INSTDIR"
SectionEnd
