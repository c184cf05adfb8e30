; Ends every running copy of the program the one way it agrees to end: the end-of-session notice
; (WM_ENDSESSION with TRUE) to its main window, on which it saves its settings and exits. It
; refuses every close request, so nothing else would do short of killing it, which loses the save.
; Waits for each process to end; a copy that does not end aborts the setup with a message.

!include LogicLib.nsh
!include WinMessages.nsh

!define MAIN_WINDOW_CLASS "Trux"
!define SYNCHRONIZE 0x00100000
!define WAIT_OBJECT_0 0

!macro DEFINE_END_RUNNING_COPIES UN
Function ${UN}EndRunningCopies
  Push $0
  Push $1
  Push $2
  Push $3
  ${Do}
    FindWindow $0 "${MAIN_WINDOW_CLASS}"
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p r0, *i 0 r1)'
    System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r1) p .r2'
    ${If} $2 == 0
      MessageBox MB_ICONSTOP "$(CannotEndCopy)" /SD IDOK
      Abort
    ${EndIf}
    DetailPrint "$(EndingCopy) $1"
    SendMessage $0 ${WM_ENDSESSION} 1 0 /TIMEOUT=10000
    System::Call 'kernel32::WaitForSingleObject(p r2, i 20000) i .r3'
    System::Call 'kernel32::CloseHandle(p r2)'
    ${If} $3 != ${WAIT_OBJECT_0}
      MessageBox MB_ICONSTOP "$(CannotEndCopy)" /SD IDOK
      Abort
    ${EndIf}
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend

!insertmacro DEFINE_END_RUNNING_COPIES ""
!insertmacro DEFINE_END_RUNNING_COPIES "un."
