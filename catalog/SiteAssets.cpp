/*
 * The site's shared assets are held as text inside the program: the style sheet, the index page's
 * script and the package pages' script. writeSiteAssets writes them into assets/ and, only when
 * the whole set is found, adds copies of the three.js scripts. The package script defines
 * pakCatalogModel, which each lodN.glb.js calls with its group number and base64 GLB; a parsed
 * model is kept, so a group's script is loaded at most once. It sets the camera distance to 0.6 ×
 * the model's longest side divided by tan 20°, half the 40° field of view. A longest side of 10
 * gives a distance of about 16.5.
 */
#include "catalog/SiteAssets.h"

#include "catalog/PackageSite.h"
#include "util/WholeFile.h"

namespace pak {

namespace {

// The class names the pages use; .hidden is the class the index script toggles to filter cards
// out.
constexpr const char* kStyle =
    R"(body { font-family: sans-serif; margin: 1.5em; background: #f4f4f6; color: #222; }
h1 { margin-bottom: 0.2em; }
.path { color: #555; font-family: monospace; }
.damage { color: #a00; font-weight: bold; }
.note { color: #555; }
.controls { margin: 1em 0; display: flex; gap: 1em; align-items: center; }
.cards { display: grid; grid-template-columns: repeat(auto-fill, minmax(200px, 1fr)); gap: 1em; }
.card { background: #fff; border-radius: 6px; padding: 0.6em; box-shadow: 0 1px 3px #0003; position: relative; }
.card a { color: inherit; text-decoration: none; }
.card img { display: block; margin: 0 auto; background: #dde; }
.card .name { font-weight: bold; margin-top: 0.4em; overflow-wrap: anywhere; }
.card .file { font-family: monospace; font-size: 0.8em; color: #555; overflow-wrap: anywhere; }
.card .counts { font-size: 0.85em; }
.badge { position: absolute; top: 0.4em; right: 0.4em; border-radius: 4px; padding: 0.1em 0.4em;
         font-size: 0.8em; color: #fff; }
.badge.damaged { background: #b00; }
.badge.warnings { background: #b70; }
.hidden { display: none; }
table.objects { border-collapse: collapse; font-size: 0.8em; margin: 0.5em 0; }
table.objects th, table.objects td { border: 1px solid #ccc; padding: 0.15em 0.4em; text-align: right; }
pre.info { background: #fff; padding: 0.5em; }
#viewer { display: block; background: #223; max-width: 100%; }
.groups button { margin: 0 0.3em 0.5em 0; }
.groups button.chosen { font-weight: bold; }
.picture { max-width: 100%; height: auto; background: #dde; }
.textures { display: flex; flex-wrap: wrap; gap: 1em; }
.textures img { max-width: 256px; image-rendering: pixelated; }
)";

// Each card carries data-name, data-path and numeric data-* values. The sort control's value names
// the key: "name" sorts alphabetically with ties broken by path, and any other key sorts by its
// number, largest first. The filter is a case-insensitive substring match on the name and path,
// and an empty filter shows every card. appendChild moves the existing cards into the new order.
// Sorting and then filtering once at load makes the grid match the controls' starting values.
constexpr const char* kIndexScript =
    R"(// Filters the cards by name or path as the user types, and sorts them.
(function () {
  var filter = document.getElementById("filter");
  var sort = document.getElementById("sort");
  var grid = document.getElementById("cards");
  var cards = Array.prototype.slice.call(grid.querySelectorAll(".card"));
  function applyFilter() {
    var words = filter.value.toLowerCase();
    cards.forEach(function (card) {
      var text = (card.dataset.name + "\n" + card.dataset.path).toLowerCase();
      card.classList.toggle("hidden", words !== "" && text.indexOf(words) < 0);
    });
  }
  function applySort() {
    var key = sort.value;
    cards.sort(function (a, b) {
      if (key === "name") {
        return a.dataset.name.localeCompare(b.dataset.name) ||
               a.dataset.path.localeCompare(b.dataset.path);
      }
      return Number(b.dataset[key]) - Number(a.dataset[key]);
    });
    cards.forEach(function (card) { grid.appendChild(card); });
  }
  filter.addEventListener("input", applyFilter);
  sort.addEventListener("change", applySort);
  applySort();
  applyFilter();
})();
)";

// Each group's GLB comes in a script of its own (lod<N>.glb.js, calling pakCatalogModel), as
// a page opened from disk may not fetch files.
constexpr const char* kPackageScript =
    R"(// The 3D view of a package page: a button per group loads its GLB.
(function () {
  var canvas = document.getElementById("viewer");
  if (!canvas || typeof THREE === "undefined") {
    return;
  }
  var note = document.getElementById("view-note");
  var renderer = new THREE.WebGLRenderer({ canvas: canvas, antialias: true, preserveDrawingBuffer: true });
  renderer.setSize(canvas.width, canvas.height, false);
  renderer.outputEncoding = THREE.sRGBEncoding;
  var scene = new THREE.Scene();
  scene.background = new THREE.Color(0x222233);
  scene.add(new THREE.HemisphereLight(0xffffff, 0x444455, 1.0));
  var light = new THREE.DirectionalLight(0xffffff, 0.8);
  light.position.set(-0.35, 0.55, 0.76);
  scene.add(light);
  var camera = new THREE.PerspectiveCamera(40, canvas.width / canvas.height, 0.01, 1000);
  var controls = new THREE.OrbitControls(camera, canvas);
  var shown = null;
  var loaded = {};
  var buttons = Array.prototype.slice.call(document.querySelectorAll(".groups button[data-script]"));

  function draw() { renderer.render(scene, camera); }
  controls.addEventListener("change", draw);

  function show(group) {
    if (shown) { scene.remove(shown); }
    shown = loaded[group];
    scene.add(shown);
    var box = new THREE.Box3().setFromObject(shown);
    var centre = box.getCenter(new THREE.Vector3());
    var size = box.getSize(new THREE.Vector3());
    // The longest side fills most of the view; the box's diagonal would leave a flat model small.
    var radius = Math.max(size.x, size.y, size.z, 1e-6) * 0.6;
    var distance = radius / Math.tan(20 * Math.PI / 180);
    camera.near = distance / 100;
    camera.far = distance * 100;
    camera.position.set(centre.x + distance * 0.47, centre.y + distance * 0.34, centre.z + distance * 0.81);
    camera.updateProjectionMatrix();
    controls.target.copy(centre);
    controls.update();
    buttons.forEach(function (b) { b.classList.toggle("chosen", b.dataset.group === String(group)); });
    document.body.dataset.shownGroup = String(group);
    draw();
  }

  window.pakCatalogModel = function (group, base64) {
    var text = atob(base64);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) { bytes[i] = text.charCodeAt(i); }
    new THREE.GLTFLoader().parse(bytes.buffer, "", function (gltf) {
      loaded[group] = gltf.scene;
      show(group);
    }, function (error) {
      note.textContent = "The model could not be shown: " + error;
    });
  };

  function choose(button) {
    var group = button.dataset.group;
    if (loaded[group]) { show(group); return; }
    var script = document.createElement("script");
    script.src = button.dataset.script;
    document.body.appendChild(script);
  }
  buttons.forEach(function (b) { b.addEventListener("click", function () { choose(b); }); });
  draw();
  if (buttons.length > 0 && !/[?&]empty\b/.test(location.search)) { choose(buttons[0]); }
})();
)";

}  // namespace

// Any error while checking counts as a missing file, so one absent script makes the result false.
bool hasViewerScripts(const std::filesystem::path& threeFolder) {
    std::error_code ignored;
    for (const char* script : kViewerScripts) {
        if (!std::filesystem::is_regular_file(threeFolder / script, ignored)) {
            return false;
        }
    }
    return true;
}

// The three built-in files are always written. Their names are kept in `written`, and the list
// gains the viewer copies only when hasViewerScripts finds all of them.
std::vector<std::string> writeSiteAssets(const SiteFiles& site,
                                         const std::filesystem::path& threeFolder) {
    site.prepareFolder("assets");
    std::vector<std::string> written = {"assets/catalog.css", "assets/index.js",
                                        "assets/package.js"};
    site.write(written[0], kStyle);
    site.write(written[1], kIndexScript);
    site.write(written[2], kPackageScript);
    // Copies all or none of the viewer scripts, so assets/ never holds part of the set.
    if (hasViewerScripts(threeFolder)) {
        for (const char* script : kViewerScripts) {
            // Flattened to the file name: "examples/js/loaders/GLTFLoader.js" becomes
            // "assets/GLTFLoader.js", next to three.min.js.
            const std::string name = "assets/" + std::filesystem::path(script).filename().string();
            site.write(name, readWholeFile(threeFolder / script));
            written.push_back(name);
        }
    }
    return written;
}

}  // namespace pak
