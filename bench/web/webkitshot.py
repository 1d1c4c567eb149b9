#!/usr/bin/env python3
# Usage: webkitshot.py ADDRESS OUT_FOLDER SHOTS_JSON STEPS_JS   (under xvfb-run)
#
# Shots of the web edition in WebKitGTK, for bench/web/screenshots.mjs: a
# bare window of exactly each shot's size, the steps run in the page, and
# the whole document saved as webkit-NAME.png.
import json
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

address, out, shots, steps = sys.argv[1], sys.argv[2], json.loads(sys.argv[3]), sys.argv[4]


def shoot(shot):
    name, width, height, dark, scale, kind = shot
    Gtk.Settings.get_default().set_property("gtk-application-prefer-dark-theme", dark)
    window = Gtk.Window()
    window.set_decorated(False)
    window.set_default_size(width, height)
    context = WebKit2.WebContext.new_ephemeral()
    view = WebKit2.WebView.new_with_context(context)
    settings = view.get_settings()
    settings.set_default_font_size(round(16 * scale))
    settings.set_enable_developer_extras(False)
    view.set_size_request(width, height)
    window.add(view)
    window.show_all()
    loop = GLib.MainLoop()
    result = {}

    def saved(source, task):
        surface = view.get_snapshot_finish(task)
        surface.write_to_png(os.path.join(out, f"webkit-{name}.png"))
        loop.quit()

    def loaded(view, event):
        if event == WebKit2.LoadEvent.FINISHED:
            body = f"return await ({steps.replace('async function step', 'async function')})(kind)"
            arguments = GLib.Variant("a{sv}", {"kind": GLib.Variant("s", kind)})
            view.call_async_javascript_function(body, -1, arguments, None, None, None, stepped)

    def stepped(source, task):
        try:
            value = view.call_async_javascript_function_finish(task)
            result["faults"] = value.to_string() if value else ""
        except GLib.Error as error:
            result["faults"] = f"script failed: {error.message}"
        view.get_snapshot(WebKit2.SnapshotRegion.FULL_DOCUMENT, WebKit2.SnapshotOptions.NONE, None, saved)

    view.connect("load-changed", loaded)
    view.load_uri(address)
    GLib.timeout_add_seconds(60, loop.quit)
    loop.run()
    window.destroy()
    print(f"webkit {name}: {result.get('faults') or 'nothing out of reach'}", flush=True)


for shot in json.loads(sys.argv[3]):
    shoot(shot)
