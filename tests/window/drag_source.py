"""A file manager's drag, played by a small GTK window of its own: it offers
the paths given as text/uri-list with copy, move and link, says "ready X Y"
(the middle of the window, where a drag starts) once shown, and when the drag
ends says the action the drop target chose: "copy", "move", "link" or
"failed".

    drag_source.py X Y PATH..."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

ACTIONS = {Gdk.DragAction.COPY: "copy", Gdk.DragAction.MOVE: "move", Gdk.DragAction.LINK: "link"}


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    uris = [GLib.filename_to_uri(path, None) for path in sys.argv[3:]]
    window = Gtk.Window(title="drag source")
    window.set_default_size(120, 80)
    window.move(x, y)
    source = Gtk.EventBox()
    source.add(Gtk.Label(label="drag me"))
    window.add(source)
    source.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [],
                           Gdk.DragAction.COPY | Gdk.DragAction.MOVE | Gdk.DragAction.LINK)
    source.drag_source_add_uri_targets()
    source.connect("drag-data-get", lambda _widget, _context, data, _info, _time: data.set_uris(uris))
    outcome = {"failed": False}

    def failed(_widget, _context, _result):
        outcome["failed"] = True
        return False

    def ended(_widget, context):
        print("failed" if outcome["failed"] else ACTIONS.get(context.get_selected_action(), "none"), flush=True)
        Gtk.main_quit()

    source.connect("drag-failed", failed)
    source.connect("drag-end", ended)

    def shown(_widget, _event):
        origin = window.get_window().get_origin()
        allocation = window.get_allocation()
        print(f"ready {origin.x + allocation.width // 2} {origin.y + allocation.height // 2}", flush=True)
        return False

    window.connect("map-event", shown)
    window.show_all()
    GLib.timeout_add_seconds(30, Gtk.main_quit)
    Gtk.main()


if __name__ == "__main__":
    main()
