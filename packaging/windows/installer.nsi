; Tallyvane's installer: per user (the default) or for all users, a Start
; menu entry, an uninstaller, an entry in Apps & features, and on request
; tallyvane-cli on PATH.
;
; Switches: /S installs or uninstalls silently; /AllUsers or /CurrentUser
; picks the mode (else an existing install's mode, else per user);
; /AddToPath (or /AddToPath=0) puts the command line program on PATH (or
; takes it off; else as the existing install had it); /D=FOLDER, last,
; picks the folder (else an existing install's, else the mode's default).
;
; Neither the installer nor the uninstaller touches a file while Tallyvane
; runs: interactively they ask for it to be closed, silently they end with
; status 2 and leave the install as it was. Only an install for all users
; asks for the administrator's rights.
;
; makensis gets VERSION, FILE_VERSION, STAGE, ICON, OUTFILE, URL,
; RUNNING_MUTEX (the name the running program's mutexes have) and WIZARD
; (the folder of the Finish page's pictures).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

!define PRODUCT "Tallyvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define USER_ENVIRONMENT "Environment"
!define SYSTEM_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define CLI_FOLDER "cli"
; Exit statuses besides NSIS's own (1 cancelled, 2 aborted).
!define STATUS_NOT_ELEVATED 5
!define STATUS_PATH_TOO_LONG 6

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include nsDialogs.nsh
!include WinMessages.nsh

; The uninstaller's list of what the installer puts in the folder.
!system 'bash "${__FILEDIR__}/installedfiles.sh" "${STAGE}" "${STAGE}.nsh"' = 0

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "The Tallyvane developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 The Tallyvane developers, MIT License"

Var AllUsers      ; 1 for all users, 0 for the current user
Var ModeGiven     ; 1 when /AllUsers or /CurrentUser said which
Var FolderGiven   ; 1 when /D= said where
Var AddToPath     ; 1 to put tallyvane-cli on PATH
Var PathType      ; the type of the PATH ReadPath read: 1 REG_SZ, 2 REG_EXPAND_SZ, 0 none
Var AllUsersButton
Var CurrentUserButton

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}\wizard-200.bmp"
!define MUI_COMPONENTSPAGE_NODESC
Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowFinishPicture
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Functions the installer and the uninstaller both have, the uninstaller's
; with the un. prefix NSIS wants.
!macro SharedFunctions un

; $0: 1 when this process has the administrator's rights.
Function ${un}IsElevated
  System::Call 'kernel32::GetCurrentProcess() p .r1'
  StrCpy $0 0
  System::Call 'advapi32::OpenProcessToken(p r1, i 8, *p .r1) i .r2'
  ${If} $2 <> 0
    ; TokenElevation: one DWORD, non-zero when elevated.
    System::Call 'advapi32::GetTokenInformation(p r1, i 20, *i .r0, i 4, *i .r2)'
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  ${If} $0 <> 0
    StrCpy $0 1
  ${EndIf}
FunctionEnd

; Runs this program again with the administrator's rights and the
; parameters in $R0, waits for it, and ends with its status. The user's
; refusal ends with Windows' ERROR_CANCELLED.
Function ${un}RunElevated
  ; SHELLEXECUTEINFOW as laid out for x64, with SEE_MASK_NOCLOSEPROCESS.
  System::Call '*(i 112, i 0x40, p $HWNDPARENT, w "runas", w "$EXEPATH", w R0, p 0, i ${SW_SHOWNORMAL}, i 0, \
    p 0, p 0, p 0, p 0, i 0, i 0, p 0, p 0) p .r1'
  System::Call 'shell32::ShellExecuteExW(p r1) i .r2'
  System::Call '*$1(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p .r3)'
  System::Free $1
  ${If} $2 = 0
    SetErrorLevel 1223
    Quit
  ${EndIf}
  HideWindow
  System::Call 'kernel32::WaitForSingleObject(p r3, i -1)'
  System::Call 'kernel32::GetExitCodeProcess(p r3, *i .r4)'
  System::Call 'kernel32::CloseHandle(p r3)'
  SetErrorLevel $4
  Quit
FunctionEnd

; Stops, before any file is touched, while Tallyvane runs: for all users in
; any session, per user in this one.
Function ${un}CheckNotRunning
  ${If} $AllUsers = 1
    StrCpy $1 "Global\${RUNNING_MUTEX}"
  ${Else}
    StrCpy $1 "Local\${RUNNING_MUTEX}"
  ${EndIf}
  ${Do}
    ; SYNCHRONIZE is all it takes to see that the mutex is there.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w r1) p .r0'
    ${If} $0 P= 0
      Return
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PRODUCT} is running. Close it, then choose Retry." /SD IDCANCEL IDRETRY retry
    ${Break}
    retry:
  ${Loop}
  DetailPrint "${PRODUCT} is running: nothing was changed."
  SetErrorLevel 2
  Abort
FunctionEnd

; $R1: where the PATH this mode changes lives, under SHCTX.
Function ${un}PathKey
  ${If} $AllUsers = 1
    StrCpy $R1 "${SYSTEM_ENVIRONMENT}"
  ${Else}
    StrCpy $R1 "${USER_ENVIRONMENT}"
  ${EndIf}
FunctionEnd

; $R0: the PATH this mode changes, whole. A PATH longer than NSIS's strings
; would come back cut short, and writing it back would lose the rest: then
; $R9 is 1 and $R0 empty, and PATH must be left alone.
Function ${un}ReadPath
  Call ${un}PathKey
  ${If} $AllUsers = 1
    StrCpy $1 0x80000002 ; HKEY_LOCAL_MACHINE
  ${Else}
    StrCpy $1 0x80000001 ; HKEY_CURRENT_USER
  ${EndIf}
  ; RRF_RT_ANY | RRF_NOEXPAND: the size in bytes of the value as stored.
  System::Call 'advapi32::RegGetValueW(p r1, w R1, w "Path", i 0x1000ffff, *i .r4, p 0, *i .r2) i .r3'
  StrCpy $R0 ""
  StrCpy $R9 0
  StrCpy $PathType 0
  ${If} $3 = 0
    StrCpy $PathType $4
    IntOp $2 $2 / 2
    IntOp $2 $2 + 260 ; room for the folder added
    ${If} $2 >= ${NSIS_MAX_STRLEN}
      StrCpy $R9 1
      Return
    ${EndIf}
    ReadRegStr $R0 SHCTX $R1 "Path"
  ${EndIf}
FunctionEnd

; Takes the folder $R2 out of the list in $R0, leaving every other entry as
; it was; $R3 is 1 when it was there.
Function ${un}RemovePathEntry
  StrCpy $R3 0
  StrCpy $R4 "" ; what is kept
  StrCpy $R5 0  ; entries kept
  ${DoUntil} $R0 == ""
    StrCpy $R6 0
    ${Do}
      StrCpy $R7 $R0 1 $R6
      ${If} $R7 == ""
      ${OrIf} $R7 == ";"
        ${Break}
      ${EndIf}
      IntOp $R6 $R6 + 1
    ${Loop}
    StrCpy $R8 $R0 $R6
    IntOp $R6 $R6 + 1
    StrCpy $R9 $R0 "" $R6
    ${If} $R7 == ";"
    ${AndIf} $R9 == ""
      StrCpy $R9 ";" ; an empty last entry, kept
    ${EndIf}
    StrCpy $R0 $R9
    ${If} $R9 == ";"
      StrCpy $R0 ""
    ${EndIf}
    ${If} $R8 == $R2
    ${OrIf} $R8 == "$R2\"
      StrCpy $R3 1
    ${Else}
      ${If} $R5 > 0
        StrCpy $R4 "$R4;"
      ${EndIf}
      StrCpy $R4 "$R4$R8"
      IntOp $R5 $R5 + 1
    ${EndIf}
    ${If} $R9 == ";"
      StrCpy $R4 "$R4;"
    ${EndIf}
  ${Loop}
  StrCpy $R0 $R4
FunctionEnd

; Writes $R0 back as the PATH that ReadPath read, of the same type, so that
; a REG_SZ one stays one; a new one is REG_EXPAND_SZ, as Windows keeps it.
; An empty one goes: there was none before the folder was put on it.
Function ${un}WritePath
  ${If} $R0 == ""
    DeleteRegValue SHCTX $R1 "Path"
  ${ElseIf} $PathType = 1
    WriteRegStr SHCTX $R1 "Path" $R0
  ${Else}
    WriteRegExpandStr SHCTX $R1 "Path" $R0
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
FunctionEnd

; Takes the command line program's folder off PATH.
Function ${un}TakeCliOffPath
  Call ${un}ReadPath
  ${If} $R9 = 1
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "PATH is too long to change safely: take $INSTDIR\${CLI_FOLDER} out of it yourself." /SD IDOK
    Return
  ${EndIf}
  StrCpy $R2 "$INSTDIR\${CLI_FOLDER}"
  Call ${un}RemovePathEntry
  ${If} $R3 = 1
    Call ${un}WritePath
  ${EndIf}
FunctionEnd

!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; The mode's shell folders and registry, and unless /D= said otherwise the
; folder: the existing install's, else the mode's default.
Function UseMode
  ${If} $AllUsers = 1
    SetShellVarContext all
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $1 "$PROGRAMFILES64\${PRODUCT}"
  ${Else}
    SetShellVarContext current
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $1 "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
  ${If} $FolderGiven = 0
    ${If} $0 != ""
      StrCpy $INSTDIR $0
    ${Else}
      StrCpy $INSTDIR $1
    ${EndIf}
  ${EndIf}
FunctionEnd

; For all users without the rights: the same again, elevated.
Function ElevateForAllUsers
  Call IsElevated
  ${If} $AllUsers = 1
  ${AndIf} $0 = 0
    StrCpy $R0 "/AllUsers"
    ${If} ${Silent}
      StrCpy $R0 "$R0 /S"
    ${EndIf}
    ${If} $AddToPath = 1
      StrCpy $R0 "$R0 /AddToPath"
    ${Else}
      StrCpy $R0 "$R0 /AddToPath=0"
    ${EndIf}
    ${If} $FolderGiven = 1
      StrCpy $R0 "$R0 /D=$INSTDIR"
    ${EndIf}
    Call RunElevated
  ${EndIf}
FunctionEnd

Function ModePage
  ${If} $ModeGiven = 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Choose Users" "Choose for which users you want to install ${PRODUCT}."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 20u "Install ${PRODUCT} for:"
  Pop $0
  ${NSD_CreateRadioButton} 10u 24u -10u 12u "Only &me"
  Pop $CurrentUserButton
  ${NSD_CreateRadioButton} 10u 40u -10u 12u "&Anyone who uses this computer (needs the administrator's rights)"
  Pop $AllUsersButton
  ${If} $AllUsers = 1
    ${NSD_Check} $AllUsersButton
  ${Else}
    ${NSD_Check} $CurrentUserButton
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $AllUsersButton $0
  ${If} $0 = ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call UseMode
  Call ElevateForAllUsers
FunctionEnd

; The picture drawn for the page's size at this scale: the smallest that
; fills it, so that it is only ever made smaller.
Function ShowFinishPicture
  System::Call 'user32::GetClientRect(p $mui.FinishPage.Image, @r1)'
  System::Call '*$1(i, i, i .r2, i)'
  ${ForEach} $3 100 300 + 25
    IntOp $4 164 * $3
    IntOp $4 $4 / 100
    ${If} ${FileExists} "$PLUGINSDIR\wizard-$3.bmp"
    ${AndIf} $4 >= $2
      ${NSD_SetStretchedImage} $mui.FinishPage.Image "$PLUGINSDIR\wizard-$3.bmp" $5
      ${Break}
    ${EndIf}
  ${Next}
FunctionEnd

; Started from the Finish page as the desktop's user: an elevated installer
; would pass its rights on, so then the desktop's shell starts it instead.
Function StartProgram
  System::Call 'user32::AllowSetForegroundWindow(i -1)'
  Call IsElevated
  ${If} $0 = 1
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\tallyvane.exe"'
  ${Else}
    Exec '"$INSTDIR\tallyvane.exe"'
  ${EndIf}
FunctionEnd

Section "${PRODUCT}" ProgramSection
  SectionIn RO
  Call CheckNotRunning
  ; Before any file is written: a PATH to change that is too long to be
  ; changed safely stops the install here.
  Call PathInvolved
  ${If} $0 = 1
    Call ReadPath
    ${If} $R9 = 1
      MessageBox MB_OK|MB_ICONSTOP "PATH is too long to change safely; nothing was changed." /SD IDOK
      DetailPrint "PATH is too long to change safely: nothing was changed."
      SetErrorLevel ${STATUS_PATH_TOO_LONG}
      Abort
    ${EndIf}
  ${EndIf}
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tallyvane.exe"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Tallyvane developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tallyvane.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Add tallyvane-cli to PATH" PathSection
  ; A folder of its own, so that PATH gains the command line program and
  ; nothing else.
  SetOutPath "$INSTDIR\${CLI_FOLDER}"
  File "${STAGE}\tallyvane-cli.exe"
  Call ReadPath
  StrCpy $R2 "$INSTDIR\${CLI_FOLDER}"
  StrCpy $6 $R0
  Call RemovePathEntry
  ${If} $R3 = 0
    ; Placed so that taking it out again gives back PATH as it was, and
    ; with no empty entry, which some programs stop searching at.
    ${If} $6 == ""
      StrCpy $R0 $R2
    ${Else}
      StrCpy $R0 "$6;$R2"
      StrCpy $1 $6 1 -1
      ${If} $1 == ";"
        StrCpy $R0 "$6$R2;"
      ${EndIf}
    ${EndIf}
    Call WritePath
  ${EndIf}
SectionEnd

; $0: 1 when this install puts tallyvane-cli on PATH or takes it off.
Function PathInvolved
  StrCpy $0 0
  ${If} ${SectionIsSelected} ${PathSection}
  ${OrIf} ${FileExists} "$INSTDIR\${CLI_FOLDER}\tallyvane-cli.exe"
    StrCpy $0 1
  ${EndIf}
FunctionEnd

Section "-Off PATH"
  ${IfNot} ${SectionIsSelected} ${PathSection}
  ${AndIf} ${FileExists} "$INSTDIR\${CLI_FOLDER}\tallyvane-cli.exe"
    Call TakeCliOffPath
    Delete "$INSTDIR\${CLI_FOLDER}\tallyvane-cli.exe"
    RMDir "$INSTDIR\${CLI_FOLDER}"
  ${EndIf}
SectionEnd

Section "-Size"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

!macro FinishPictures
  File "/oname=$PLUGINSDIR\wizard-100.bmp" "${WIZARD}\wizard-100.bmp"
  File "/oname=$PLUGINSDIR\wizard-125.bmp" "${WIZARD}\wizard-125.bmp"
  File "/oname=$PLUGINSDIR\wizard-150.bmp" "${WIZARD}\wizard-150.bmp"
  File "/oname=$PLUGINSDIR\wizard-175.bmp" "${WIZARD}\wizard-175.bmp"
  File "/oname=$PLUGINSDIR\wizard-200.bmp" "${WIZARD}\wizard-200.bmp"
  File "/oname=$PLUGINSDIR\wizard-250.bmp" "${WIZARD}\wizard-250.bmp"
  File "/oname=$PLUGINSDIR\wizard-300.bmp" "${WIZARD}\wizard-300.bmp"
!macroend

Function .onInit
  ; Before .onInit only /D= sets the folder.
  StrCpy $FolderGiven 0
  ${If} $INSTDIR != ""
    StrCpy $FolderGiven 1
  ${EndIf}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $AllUsers 0
  ${If} $0 != ""
    StrCpy $AllUsers 1
  ${EndIf}
  StrCpy $ModeGiven 0
  ${GetParameters} $2
  ClearErrors
  ${GetOptions} $2 "/AllUsers" $3
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
    StrCpy $ModeGiven 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $2 "/CurrentUser" $3
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
    StrCpy $ModeGiven 1
  ${EndIf}
  Call UseMode

  ; On PATH as the existing install had it, unless told.
  StrCpy $AddToPath 0
  ${If} ${FileExists} "$INSTDIR\${CLI_FOLDER}\tallyvane-cli.exe"
    StrCpy $AddToPath 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $2 "/AddToPath" $3
  ${IfNot} ${Errors}
    StrCpy $AddToPath 1
    ${If} $3 == "=0"
      StrCpy $AddToPath 0
    ${EndIf}
  ${EndIf}
  ${If} $AddToPath = 1
    SectionSetFlags ${PathSection} ${SF_SELECTED}
  ${EndIf}

  ${If} ${Silent}
  ${OrIf} $ModeGiven = 1
    Call ElevateForAllUsers
  ${EndIf}

  InitPluginsDir
  !insertmacro FinishPictures
FunctionEnd

Function un.onInit
  ; The install this uninstaller belongs to decides the mode.
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 1
  ${EndIf}
  ${If} $AllUsers = 1
    SetShellVarContext all
    Call un.IsElevated
    ${If} $0 = 0
      StrCpy $R0 "_?=$INSTDIR"
      ${If} ${Silent}
        StrCpy $R0 "/S $R0"
      ${EndIf}
      Call un.RunElevated
    ${EndIf}
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.CheckNotRunning
  ${If} ${FileExists} "$INSTDIR\${CLI_FOLDER}\tallyvane-cli.exe"
    Call un.TakeCliOffPath
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; What the installer put there and nothing else: the folder may hold the
  ; user's own files.
  !include "${STAGE}.nsh"
  Delete "$INSTDIR\${CLI_FOLDER}\tallyvane-cli.exe"
  RMDir "$INSTDIR\${CLI_FOLDER}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
