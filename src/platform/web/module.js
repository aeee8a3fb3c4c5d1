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
//
// Files made in the page. The sounds and the large picture needed only late (web/web.cmake lists
// them: Module.gorvendalMadeFiles) are not downloaded: after the first frame, a worker runs this
// same program, from the page's compiled WebAssembly (no second download, no second compile), to
// make them with the game's generator (web/page_files.cpp), and sends them back; they are
// written into /gorvendal. Until then the platform holds what the game loaded from them as owed
// (platform/made_files.h, Module.gorvendalFileBeingMade), and a use that comes first starts the
// making if needed and waits for it (Module.gorvendalMakeFiles).
//
// Times. Module.gorvendalTimes holds when (milliseconds from the navigation) the script started,
// the program was compiled, main was called and the made files had all come; index.html keeps
// the first frame's.
if (!Module['gorvendalWorker']) {
    Module['gorvendalTimes'] = {script: performance.now()};
    // The program reads its files itself: no decoding of the packed pictures and sounds by the
    // browser.
    Module['noAudioDecoding'] = true;
    Module['noImageDecoding'] = true;
    Module['preRun'] = Module['preRun'] || [];
    Module['onRuntimeInitialized'] = function () {
        Module['gorvendalTimes'].main = performance.now();
    };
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
            savesNotKept();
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
            storageStoring = true;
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
                    return;
                }
                storageStoring = false;
                storageSettled();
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
                // nothing: the visit keeps its own games until the page is closed, and stores
                // none.
                persistent = false;
                console.warn('Gorvendal: the saved games could not be read back (' + error +
                             '); those saved now last until the page is closed.');
                savesNotKept();
            }
            makeSaveFolder();
            removeRunDependency('gorvendal-kept-files');
            storageOpening = false;
            storageSettled();
        });
    });

    // The page's own ways to leave it (a room made or joined, another opponent) wait until the
    // saved games are read back from the browser's storage, and until a game just saved is
    // stored, for 3 s at most. A page left while it was opening that storage (a first visit
    // makes it then) could keep holding it, frozen in the browser's back-forward cache, and the
    // next page would wait for it without end, its canvas empty; one left while storing could
    // lose the game.
    var storageOpening = false;
    var storageStoring = false;
    // Said beside the picture too, since the game itself says "saved".
    var savesNotKept = function () {
        var note = document.getElementById('address-note');
        if (note) {
            var text = 'Le navigateur ne garde pas les parties de cette visite\u00a0: elles ' +
                       'seront perdues \u00e0 la fermeture de la page.';
            note.textContent = note.textContent ? note.textContent + ' ' + text : text;
        }
    };
    var storageWaiters = [];
    var storageSettled = function () {
        if (storageOpening || storageStoring) {
            return;
        }
        var waiters = storageWaiters;
        storageWaiters = [];
        waiters.forEach(function (leave) {
            leave();
        });
    };
    Module['gorvendalLeave'] = function (leave) {
        if (!storageOpening && !storageStoring) {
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

    // The files made in the page (see the top of this file).
    (function () {
        var folder = '/gorvendal';
        var making = {};
        var left = 0;
        (Module['gorvendalMadeFiles'] || []).forEach(function (name) {
            making[name] = true;
            left++;
        });
        var script = document.currentScript ? document.currentScript.src : '';
        var compiled = null;
        var started = false;

        Module['gorvendalFileBeingMade'] = function (name) {
            return name === '' ? left > 0 : making[name] === true;
        };
        var settle = function (name) {
            if (making[name]) {
                delete making[name];
                if (--left === 0) {
                    Module['gorvendalTimes'].filesMade = performance.now();
                }
            }
        };
        var giveUp = function (why) {
            console.warn('Gorvendal: the page could not make its pictures and sounds (' + why + ').');
            Object.keys(making).forEach(settle);
        };

        // The program, compiled as emscripten would (streaming when the server allows), kept for the
        // worker.
        Module['instantiateWasm'] = function (imports, receive) {
            var url = wasmBinaryFile;
            var whole = function () {
                return fetch(url, {credentials: 'same-origin'}).then(function (response) {
                    return response.arrayBuffer();
                }).then(function (bytes) {
                    return WebAssembly.instantiate(bytes, imports);
                });
            };
            var instantiated = WebAssembly.instantiateStreaming
                ? WebAssembly.instantiateStreaming(fetch(url, {credentials: 'same-origin'}), imports)
                      .catch(whole)
                : whole();
            instantiated.then(function (result) {
                compiled = result.module;
                Module['gorvendalTimes'].compiled = performance.now();
                receive(result.instance, result.module);
            }, function (error) {
                abort('the program could not be compiled: ' + error);
            });
            return {};
        };

        // Runs in the worker, from its own source (a function cannot be sent).
        var workerMain = function () {
            self.onmessage = function (event) {
                var job = event.data;
                self.Module = {
                    gorvendalWorker: true,
                    noInitialRun: true,
                    noAudioDecoding: true,
                    noImageDecoding: true,
                    // Of the packed files only the lettering is needed here, and it comes from the
                    // page: zeros of the package's size stand in for it, nothing is downloaded.
                    getPreloadedPackage: function (name, size) {
                        return new ArrayBuffer(size);
                    },
                    instantiateWasm: function (imports, receive) {
                        WebAssembly.instantiate(job.module, imports).then(function (instance) {
                            receive(instance, job.module);
                        }, function (error) {
                            postMessage({failed: String(error)});
                        });
                        return {};
                    },
                    print: function (text) {
                        console.log(text);
                    },
                    printErr: function (text) {
                        console.warn(text);
                    },
                    // Each file answered for, made or not: a failure here would otherwise end as
                    // a promise nobody handles, which the page never hears of.
                    onRuntimeInitialized: function () {
                        var FS = self.Module.FS;
                        try {
                            job.given.forEach(function (file) {
                                FS.writeFile(job.folder + '/' + file.name, file.bytes);
                            });
                        } catch (error) {
                            postMessage({failed: String(error)});
                            return;
                        }
                        job.files.forEach(function (name) {
                            var bytes = null;
                            try {
                                if (self.Module.ccall('gorvendal_make_file', 'number',
                                                      ['string', 'string'], [job.folder, name])) {
                                    bytes = FS.readFile(job.folder + '/' + name);
                                }
                            } catch (error) {
                                bytes = null;
                            }
                            postMessage({name: name, bytes: bytes}, bytes ? [bytes.buffer] : []);
                        });
                    },
                };
                self.onunhandledrejection = function (event) {
                    postMessage({failed: String(event.reason)});
                };
                // The program's script names the page's document and window as it loads (for
                // the events of a canvas, which has none here).
                self.window = self;
                self.document = {};
                importScripts(job.script);
            };
        };

        var worker = null;
        var stopWorker = function () {
            if (worker) {
                worker.terminate();
                worker = null;
            }
        };
        Module['gorvendalMakeFiles'] = function () {
            if (started || left === 0) {
                return;
            }
            started = true;
            if (!compiled || !script || typeof Worker === 'undefined') {
                giveUp('no worker');
                return;
            }
            try {
                var source = '(' + workerMain.toString() + ')();';
                worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
                worker.onmessage = function (event) {
                    var message = event.data;
                    try {
                        if (message.failed) {
                            giveUp(message.failed);
                        } else if (message.bytes) {
                            FS.writeFile(folder + '/' + message.name, message.bytes, {canOwn: true});
                        } else {
                            console.warn('Gorvendal: the page could not make ' + message.name + '.');
                        }
                    } finally {
                        settle(message.name);
                        if (left === 0) {
                            stopWorker();
                        }
                    }
                };
                worker.onerror = function (event) {
                    event.preventDefault();
                    giveUp(event.message);
                    stopWorker();
                };
                // The records of the pictures' lettering (made in the desktop's build).
                var given = FS.readdir(folder + '/lettering').filter(function (name) {
                    return name[0] !== '.';
                }).map(function (name) {
                    return {name: 'lettering/' + name,
                            bytes: FS.readFile(folder + '/lettering/' + name)};
                });
                worker.postMessage({script: script, module: compiled, folder: folder, given: given,
                                    files: Object.keys(making)});
            } catch (error) {
                giveUp(error);
                stopWorker();
            }
        };
        // The game waited too long for a file (web/backend.cpp): it goes on without the files
        // still to come.
        Module['gorvendalGiveUpMaking'] = function (why) {
            giveUp(why);
            stopWorker();
        };

        // After the first frame: the page has drawn before anything is made.
        var frameShown = Module['gorvendalFrameShown'];
        Module['gorvendalFrameShown'] = function () {
            if (frameShown) {
                frameShown();
            }
            if (!started) {
                setTimeout(Module['gorvendalMakeFiles'], 0);
            }
        };
    })();
}
