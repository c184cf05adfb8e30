; The setup program: a per-user install (no administrator rights) into
; %LOCALAPPDATA%\Programs\Zorvel, with a Start-menu shortcut, an optional start with Windows and
; an entry in the user's installed programs. It speaks Russian on a Russian Windows and English on
; every other, as NSIS chooses from the system's UI language; the switches are the same in both.
; Command line (besides NSIS's own /S and /D=):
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

; The program's name in each language, as its window title has it; the Start-menu shortcut bears it.
!define PRODUCT_RU "Зорвель"
!define PRODUCT_EN "Zorvel"
!define PUBLISHER "Kalmet"
!define SHORTCUT_RU "$SMPROGRAMS\${PRODUCT_RU}.lnk"
!define SHORTCUT_EN "$SMPROGRAMS\${PRODUCT_EN}.lnk"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Zorvel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvel"

Name "$(Product)"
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
; The first language is the one for every Windows whose language the setup does not speak.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString Product ${LANG_ENGLISH} "${PRODUCT_EN}"
LangString Shortcut ${LANG_ENGLISH} "${SHORTCUT_EN}"
LangString SectionStartWithWindows ${LANG_ENGLISH} "Start with Windows"
LangString EndingCopy ${LANG_ENGLISH} "Closing the running copy of ${PRODUCT_EN}, process"
LangString CannotEndCopy ${LANG_ENGLISH} "The running copy of ${PRODUCT_EN} did not close. Close it (the tray icon's menu, $\"Exit$\") and try again."
LangString CannotInstall ${LANG_ENGLISH} "Could not install ${PRODUCT_EN} in $INSTDIR."
LangString CannotStart ${LANG_ENGLISH} "Could not start $INSTDIR\zorvel.exe."
LangString CannotRemove ${LANG_ENGLISH} "Could not remove:"

LangString Product ${LANG_RUSSIAN} "${PRODUCT_RU}"
LangString Shortcut ${LANG_RUSSIAN} "${SHORTCUT_RU}"
LangString SectionStartWithWindows ${LANG_RUSSIAN} "Запускать вместе с Windows"
LangString EndingCopy ${LANG_RUSSIAN} "Завершается запущенная копия ${PRODUCT_RU}, процесс"
LangString CannotEndCopy ${LANG_RUSSIAN} "Запущенная копия ${PRODUCT_RU} не завершилась. Закройте её (меню значка, «выход») и повторите."
LangString CannotInstall ${LANG_RUSSIAN} "Не удалось установить ${PRODUCT_RU} в $INSTDIR."
LangString CannotStart ${LANG_RUSSIAN} "Не удалось запустить $INSTDIR\zorvel.exe."
LangString CannotRemove ${LANG_RUSSIAN} "Не удалось удалить:"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
!macro VERSION_KEYS LANGUAGE PRODUCT DESCRIPTION
  VIAddVersionKey /LANG=${LANGUAGE} "ProductName" "${PRODUCT}"
  VIAddVersionKey /LANG=${LANGUAGE} "CompanyName" "${PUBLISHER}"
  VIAddVersionKey /LANG=${LANGUAGE} "LegalCopyright" ""
  VIAddVersionKey /LANG=${LANGUAGE} "FileDescription" "${DESCRIPTION}"
  VIAddVersionKey /LANG=${LANGUAGE} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANGUAGE} "ProductVersion" "${VERSION}"
!macroend
!insertmacro VERSION_KEYS ${LANG_ENGLISH} "${PRODUCT_EN}" "${PRODUCT_EN} ${VERSION} Setup"
!insertmacro VERSION_KEYS ${LANG_RUSSIAN} "${PRODUCT_RU}" "Установка ${PRODUCT_RU} ${VERSION}"

Var NoRun

!macro FAIL_ON_ERRORS MESSAGE
  ${If} ${Errors}
    MessageBox MB_ICONSTOP "${MESSAGE}" /SD IDOK
    Abort
  ${EndIf}
!macroend

Section "$(Product)" SecProgram
  SectionIn RO
  ; An upgrade: the old copy saves its window.ini and exits before its program is replaced.
  Call EndRunningCopies
  ClearErrors
  SetOutPath "$INSTDIR"
  File "/oname=zorvel.exe" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Installed before in the other language, the program keeps one shortcut: this language's.
  Delete "${SHORTCUT_RU}"
  Delete "${SHORTCUT_EN}"
  CreateShortcut "$(Shortcut)" "$INSTDIR\zorvel.exe"
  !insertmacro FAIL_ON_ERRORS "$(CannotInstall)"

  SectionGetSize ${SecProgram} $0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "$(Product)"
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
