; The uninstaller: ends a running copy, then removes what the setup put in place, the settings
; file the program wrote, its quarantine and the list of files the user said are theirs
; (allowed.txt). A file the user put in the folder stays, and the folder with it. Anything
; that cannot be removed is reported (silently: exit code 2), and the uninstaller and its entry
; stay so that it can be run again.

Var Failures

; Deletes a file; one that stays is added to $Failures.
!macro REMOVE_FILE PATH
  ClearErrors
  Delete "${PATH}"
  ${If} ${Errors}
  ${OrIf} ${FileExists} "${PATH}"
    StrCpy $Failures "$Failures$\r$\n${PATH}"
  ${EndIf}
!macroend

!macro REPORT_FAILURES
  ${If} $Failures != ""
    DetailPrint "$(CannotRemove)$Failures"
    MessageBox MB_ICONSTOP "$(CannotRemove)$Failures" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
!macroend

Section "Uninstall"
  Call un.EndRunningCopies
  StrCpy $Failures ""
  !insertmacro REMOVE_FILE "$INSTDIR\zorvel.exe"
  !insertmacro REMOVE_FILE "$INSTDIR\window.ini"
  !insertmacro REMOVE_FILE "$INSTDIR\allowed.txt"
  ; Left only when a write of the list was cut short.
  !insertmacro REMOVE_FILE "$INSTDIR\allowed.txt.new"
  ; What the program took off drives and kept: it goes with the program.
  RMDir /r "$INSTDIR\quarantine"
  ${If} ${FileExists} "$INSTDIR\quarantine\*.*"
    StrCpy $Failures "$Failures$\r$\n$INSTDIR\quarantine"
  ${EndIf}
  ; Under either language's name: Windows' language may have changed since the install.
  !insertmacro REMOVE_FILE "${SHORTCUT_RU}"
  !insertmacro REMOVE_FILE "${SHORTCUT_EN}"
  !insertmacro REMOVE_RUN_VALUE
  ${If} ${Errors}
    StrCpy $Failures "$Failures$\r$\nHKCU\${RUN_KEY}\${RUN_VALUE}"
  ${EndIf}
  !insertmacro REPORT_FAILURES

  !insertmacro REMOVE_FILE "$INSTDIR\uninstall.exe"
  ClearErrors
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${If} ${Errors}
    StrCpy $Failures "$Failures$\r$\nHKCU\${UNINSTALL_KEY}"
  ${EndIf}
  !insertmacro REPORT_FAILURES
  ; Only when empty: a file the user keeps here keeps the folder too.
  RMDir "$INSTDIR"
SectionEnd
