// Loaded into KWin by Tidewatcher while it runs: tells it the process of the active window, since a
// Wayland client cannot see which window is in front. Plasma 6 names the window "window", Plasma 5
// "client".
function report(window) {
    callDBus("ex.kestrelworks.Quillora.KWinFront", "/ex/kestrelworks/Quillora/KWinFront",
             "ex.kestrelworks.Quillora.KWinFront", "Activated", window && window.pid > 0 ? window.pid : 0);
}

if (workspace.windowActivated) {
    workspace.windowActivated.connect(report);
    report(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(report);
    report(workspace.activeClient);
}
