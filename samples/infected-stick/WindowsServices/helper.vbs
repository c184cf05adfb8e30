' A stand-in for the shortcut virus's script: it does nothing.
' Зорвель moves it to its quarantine, because the sample's shortcuts would run it.
