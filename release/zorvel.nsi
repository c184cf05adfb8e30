; The setup program: a per-user install (no administrator rights) into
; %LOCALAPPDATA%\Programs\Zorvel, with a Start-menu shortcut, an optional start with Windows and
; an entry in the user's installed programs. Command line (besides NSIS's own /S and /D=):
;   /NOAUTOSTART  do not start the program with Windows (the page's box, switched off)
;   /NORUN        do not start the program when the setup ends
; makensis -INPUTCHARSET UTF8 -DPROGRAM=<zorvel.exe> -DICON=<app.ico> -DOUTFILE=<setup.exe> zorvel.nsi

!ifndef PROGRAM
  !error "define PROGRAM, ICON and OUTFILE"
!endif
!ifndef ICON
  !error "define PROGRAM, ICON and OUTFILE"
!endif
!ifndef OUTFILE
  !error "define PROGRAM, ICON and OUTFILE"
!endif

Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

; The version is the program's own, read from its version record.
!getdllversion "${PROGRAM}" PROGRAM_VERSION_
!define VERSION "${PROGRAM_VERSION_1}.${PROGRAM_VERSION_2}.${PROGRAM_VERSION_3}.${PROGRAM_VERSION_4}"

!define PRODUCT "Зорвель"
!define PUBLISHER "Kalmet"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Zorvel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvel"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zorvel"
ShowInstDetails show
ShowUninstDetails show

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include "EndRunningCopies.nsh"
!include "RunValue.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

LangString SectionProgram ${LANG_RUSSIAN} "${PRODUCT}"
LangString SectionStartWithWindows ${LANG_RUSSIAN} "Запускать вместе с Windows"
LangString EndingCopy ${LANG_RUSSIAN} "Завершается запущенная копия ${PRODUCT}, процесс"
LangString CannotEndCopy ${LANG_RUSSIAN} "Запущенная копия ${PRODUCT} не завершилась. Закройте её (меню значка, «выход») и повторите."
LangString CannotInstall ${LANG_RUSSIAN} "Не удалось установить ${PRODUCT} в $INSTDIR."
LangString CannotStart ${LANG_RUSSIAN} "Не удалось запустить $INSTDIR\zorvel.exe."
LangString CannotRemove ${LANG_RUSSIAN} "Не удалось удалить:"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" ""
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"

Var NoRun

!macro FAIL_ON_ERRORS MESSAGE
  ${If} ${Errors}
    MessageBox MB_ICONSTOP "${MESSAGE}" /SD IDOK
    Abort
  ${EndIf}
!macroend

Section "$(SectionProgram)" SecProgram
  SectionIn RO
  ; An upgrade: the old copy saves its window.ini and exits before its program is replaced.
  Call EndRunningCopies
  ClearErrors
  SetOutPath "$INSTDIR"
  File "/oname=zorvel.exe" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\zorvel.exe"
  !insertmacro FAIL_ON_ERRORS "$(CannotInstall)"

  SectionGetSize ${SecProgram} $0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorvel.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  !insertmacro FAIL_ON_ERRORS "$(CannotInstall)"
SectionEnd

Section "$(SectionStartWithWindows)" SecStartWithWindows
  ClearErrors
  WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\zorvel.exe"'
  !insertmacro FAIL_ON_ERRORS "$(CannotInstall)"
SectionEnd

Section "-Finish"
  ; Installed again with the box off: an earlier install's start with Windows goes too.
  ${IfNot} ${SectionIsSelected} ${SecStartWithWindows}
    !insertmacro REMOVE_RUN_VALUE
    !insertmacro FAIL_ON_ERRORS "$(CannotInstall)"
  ${EndIf}
  ${If} ${Silent}
  ${AndIf} $NoRun != 1
    Call StartProgram
  ${EndIf}
SectionEnd

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/NOAUTOSTART" $R1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecStartWithWindows}
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/NORUN" $R1
  ${IfNot} ${Errors}
    StrCpy $NoRun 1
  ${EndIf}
FunctionEnd

Function FinishPageShow
  ${If} $NoRun == 1
    SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
  ${EndIf}
FunctionEnd

Function StartProgram
  SetOutPath "$INSTDIR"
  ClearErrors
  Exec '"$INSTDIR\zorvel.exe"'
  ${If} ${Errors}
    MessageBox MB_ICONSTOP "$(CannotStart)" /SD IDOK
    SetErrorLevel 3
  ${EndIf}
FunctionEnd

!include "Uninstall.nsh"
