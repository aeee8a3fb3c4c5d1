// The game's side of the page, run before the program starts (linked in front of gorvendal.js).
//
// Files. The program runs in /gorvendal, where the pictures, sounds and font are packed
// (gorvendal.data). What the player keeps, the saved games (sauv/) and the options file
// (options.inf), lives in /kept, a folder stored in the browser's IndexedDB (Emscripten's IDBFS);
// /gorvendal/sauv and /gorvendal/options.inf lead there. /kept is read back from the browser
// before the program starts, and stored again as soon as the program has written a saved game
// (Module.gorvendalKeepFiles, called by web/backend.cpp), so a reload or a closed tab loses
// nothing. Where the browser keeps nothing (storage refused), the game runs and saves for the
// length of the visit only, and says so on the console.
//
// Keys. Only Escape is the game's; every other key stays the browser's (reload, full screen,
// the developer tools), which SDL would otherwise swallow.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
    var home = '/gorvendal';
    var kept = '/kept';
    FS.mkdirTree(home);
    FS.mkdir(kept);
    FS.chdir(home);
    FS.symlink(kept + '/sauv', home + '/sauv');
    FS.symlink(kept + '/options.inf', home + '/options.inf');

    // The seats' tokens of online play, kept for the tab's life in its session storage (a
    // reload takes the seat back): /session/online-ROOM.token, as the game writes them.
    // Module.gorvendalKeepSession stores them there once the game has written one.
    var session = '/session';
    FS.mkdir(session);
    var tokenKey = 'gorvendal-token-';
    try {
        for (var i = 0; i < sessionStorage.length; i++) {
            var key = sessionStorage.key(i);
            if (key.indexOf(tokenKey) === 0 && /^[A-Z0-9]{1,16}$/.test(key.slice(tokenKey.length))) {
                FS.writeFile(session + '/online-' + key.slice(tokenKey.length) + '.token',
                             sessionStorage.getItem(key));
            }
        }
    } catch (error) {
        console.warn('Gorvendal: the seats of online play cannot be kept (' + error + ').');
    }
    Module['gorvendalKeepSession'] = function () {
        try {
            FS.readdir(session).forEach(function (name) {
                var match = /^online-([A-Z0-9]{1,16})\.token$/.exec(name);
                if (match) {
                    sessionStorage.setItem(tokenKey + match[1],
                                           FS.readFile(session + '/' + name, {encoding: 'utf8'}));
                }
            });
        } catch (error) {
            console.warn('Gorvendal: the seat of online play cannot be kept (' + error + ').');
        }
    };

    var persistent = true;
    try {
        FS.mount(IDBFS, {}, kept);
    } catch (error) {
        persistent = false;
        console.warn('Gorvendal: the browser keeps no files (' + error + ').');
    }
    var makeSaveFolder = function () {
        try {
            FS.mkdir(kept + '/sauv');
        } catch (error) {
            // It came back from the browser's storage.
        }
    };

    // Stores /kept; a request made while one is running is carried out after it.
    var storing = false;
    var again = false;
    Module['gorvendalFilesStored'] = 0;
    var store = function () {
        if (!persistent) {
            return;
        }
        if (storing) {
            again = true;
            return;
        }
        storing = true;
        FS.syncfs(false, function (error) {
            storing = false;
            if (error) {
                console.warn('Gorvendal: the saved games could not be stored (' + error + ').');
            } else {
                Module['gorvendalFilesStored']++;
            }
            if (again) {
                again = false;
                store();
            }
        });
    };
    Module['gorvendalKeepFiles'] = store;

    if (!persistent) {
        makeSaveFolder();
        return;
    }
    addRunDependency('gorvendal-kept-files');
    storageOpening = true;
    FS.syncfs(true, function (error) {
        if (error) {
            // Storing what this visit has would replace the games kept there, unread, with
            // nothing: the visit keeps its own games until the page is closed, and stores none.
            persistent = false;
            console.warn('Gorvendal: the saved games could not be read back (' + error +
                         '); those saved now last until the page is closed.');
        }
        makeSaveFolder();
        removeRunDependency('gorvendal-kept-files');
        storageOpened();
    });
});

// The page's own ways to leave it (a room made or joined, another opponent, "Recommencer") wait
// until the saved games are read back from the browser's storage, for 3 s at most. A page left
// while it was opening that storage (a first visit makes it then) could keep holding it, frozen
// in the browser's back-forward cache, and the next page would wait for it without end, its
// canvas empty.
var storageOpening = false;
var storageWaiters = [];
function storageOpened() {
    storageOpening = false;
    var waiters = storageWaiters;
    storageWaiters = [];
    waiters.forEach(function (leave) {
        leave();
    });
}
Module['gorvendalLeave'] = function (leave) {
    if (!storageOpening) {
        leave();
        return;
    }
    var left = false;
    var once = function () {
        if (!left) {
            left = true;
            leave();
        }
    };
    storageWaiters.push(once);
    setTimeout(once, 3000);
};

window.addEventListener('keydown', function (event) {
    if (event.key !== 'Escape') {
        event.stopImmediatePropagation();
    }
}, true);
window.addEventListener('keyup', function (event) {
    if (event.key !== 'Escape') {
        event.stopImmediatePropagation();
    }
}, true);

// The end of the program (Quitter, Escape on the result picture) unwinds the program as an
// ExitStatus; after a frame's wait it reaches the browser as a promise nobody handles. It is the
// normal end, not an error: Module.onExit has told the page.
window.addEventListener('unhandledrejection', function (event) {
    if (event.reason instanceof ExitStatus) {
        event.preventDefault();
    }
});
