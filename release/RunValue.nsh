; Takes the program's start with Windows away, if there is one; sets the error flag when the
; value stays.

!macro REMOVE_RUN_VALUE
  ClearErrors
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${IfNot} ${Errors}
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ClearErrors
    ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${If} ${Errors}
      ClearErrors
    ${Else}
      SetErrors
    ${EndIf}
  ${Else}
    ClearErrors
  ${EndIf}
!macroend
