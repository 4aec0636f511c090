// Publishes the process of the focused window on the session bus for Tidewatcher: GNOME tells apps
// nothing of which window is in front. Owns ex.kestrelworks.Quillora.ShellFront while enabled.
const { Gio, GLib } = imports.gi;

const BUS_NAME = 'ex.kestrelworks.Quillora.ShellFront';
const OBJECT_PATH = '/ex/kestrelworks/Quillora/ShellFront';
const INTERFACE = `<node>
  <interface name="ex.kestrelworks.Quillora.ShellFront">
    <method name="FrontPid"><arg type="i" direction="out"/></method>
    <signal name="FrontChanged"><arg type="i"/></signal>
  </interface>
</node>`;

class FrontWindow {
    enable() {
        this._pid = 0;
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME, Gio.BusNameOwnerFlags.NONE,
            null, null);
        this._focus = global.display.connect('notify::focus-window', () => this._update());
        this._update();
    }

    disable() {
        global.display.disconnect(this._focus);
        Gio.bus_unown_name(this._name);
        this._object.unexport();
        this._object = null;
    }

    FrontPid() {
        return this._pid;
    }

    _update() {
        const window = global.display.focus_window;
        const pid = window ? window.get_pid() : 0;
        const front = pid > 0 ? pid : 0;
        if (front === this._pid)
            return;
        this._pid = front;
        this._object.emit_signal('FrontChanged', new GLib.Variant('(i)', [front]));
    }
}

function init() {
    return new FrontWindow();
}
