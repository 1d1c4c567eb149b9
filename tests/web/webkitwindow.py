#!/usr/bin/python3
"""A bare WebKitGTK window for WebKitWebDriver: no toolbar, no frame, its web
view exactly the size asked for, which a full browser window cannot be at a
phone's width.

  webkitwindow.py --width=W --height=H [--scale=N] [--dark] [--font-size=PX]
                  [--data=FOLDER]

WebKitWebDriver starts it with the arguments of the session's
webkitgtk:browserOptions and drives the web views it asks for.
"""
import argparse
import os
import sys

parser = argparse.ArgumentParser()
parser.add_argument('--width', type=int, default=1280)
parser.add_argument('--height', type=int, default=800)
parser.add_argument('--scale', type=int, default=1)
parser.add_argument('--dark', action='store_true')
parser.add_argument('--font-size', type=int, default=16)
parser.add_argument('--data', help='folder for the site data (service workers, caches)')
options, _ = parser.parse_known_args()

# GDK reads its scale once, when it opens the display.
os.environ['GDK_SCALE'] = str(options.scale)
import gi  # noqa: E402

gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
from gi.repository import Gtk, WebKit2  # noqa: E402

Gtk.Settings.get_default().set_property('gtk-application-prefer-dark-theme', options.dark)
if options.dark:
    Gtk.Settings.get_default().set_property('gtk-theme-name', 'Adwaita-dark')

if options.data:
    manager = WebKit2.WebsiteDataManager(
        base_data_directory=os.path.join(options.data, 'data'),
        base_cache_directory=os.path.join(options.data, 'cache'))
else:
    manager = WebKit2.WebsiteDataManager.new_ephemeral()
context = WebKit2.WebContext(website_data_manager=manager)
context.set_automation_allowed(True)
windows = []


def new_web_view(_session):
    view = WebKit2.WebView(web_context=context, is_controlled_by_automation=True)
    settings = view.get_settings()
    settings.set_default_font_size(options.font_size)
    settings.set_enable_developer_extras(True)
    window = Gtk.Window()
    window.set_decorated(False)
    window.set_resizable(True)
    window.set_default_size(options.width, options.height)
    window.add(view)
    window.connect('destroy', lambda *_: windows.remove(window) if window in windows else None)
    view.connect('close', lambda *_: window.destroy())
    window.show_all()
    # With no window manager nobody gives the window the keyboard focus,
    # which the page needs for its autofocus and :focus.
    window.present()
    view.grab_focus()
    windows.append(window)
    return view


def automation_started(_context, session):
    info = WebKit2.ApplicationInfo()
    info.set_name('webkitwindow')
    info.set_version(1, 0, 0)
    session.set_application_info(info)
    session.connect('create-web-view', new_web_view)


context.connect('automation-started', automation_started)
Gtk.main()
sys.exit(0)
