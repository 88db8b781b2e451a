// pakexport pack --dry-run: the plan printed, the same refusals as the real run, and nothing
// written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/PackCases.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"
#include "util/PngCoding.h"

namespace pak {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Checks the pack command of pakexport, run through runCli against the sample package kDemo, in
// both its dry-run and real forms. Each test makes its own TempDir and a model with
// exportForPacking, often edits the model's glTF JSON with nlohmann::json, then compares the run's
// status, stderr and stdout with exact expected texts. folderState snapshots the temporary folder
// before and after a run, so a test can prove that nothing was written. nodeNamed turns node names
// into indices for those edits. editedDemo builds the four-edit model whose printed plan the first
// test pins down line by line.
const std::string kDemo = std::string(PAK_SAMPLES_DIR) + "/demo.pak";

// Every file and folder below `top` with its time of last change.
std::map<std::string, fs::file_time_type> folderState(const fs::path& top) {
    // Keyed by the path string, so two snapshots compare equal only when they hold the same
    // entries with the same times; a new, deleted or rewritten file makes them differ.
    std::map<std::string, fs::file_time_type> state;
    // Folders are listed as well, so a folder made by a run shows up as a new key.
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        state[entry.path().string()] = entry.last_write_time();
    }
    return state;
}

// Returns the index of the first entry in document["nodes"] whose name equals name, and throws
// when none matches, so an edit aimed at a name the export lacks fails the test instead of
// touching some other node.
size_t nodeNamed(const json& document, const std::string& name) {
    for (size_t i = 0; i < document["nodes"].size(); ++i) {
        if (document["nodes"][i]["name"] == name) {
            return i;
        }
    }
    throw std::runtime_error("no node " + name);
}

// The demo's group 0 as .gltf with four edits: HULL renamed as Blender renames a copy, WING_L
// moved 2 units, WING_R deleted, and a copy of ENGINES named ENGINES.001.
fs::path editedDemo(const TempDir& dir) {
    // Exports group 0, the default, as .gltf into dir/model; the returned .gltf is then edited and
    // rewritten in place.
    const fs::path model = exportForPacking(kDemo, dir.path() / "model", ExportFormat::Gltf);
    json d = json::parse(readFileBytes(model));
    // The ".001" suffix is the one the plan later drops, so this node still matches HULL and is
    // kept.
    d["nodes"][nodeNamed(d, "HULL")]["name"] = "HULL.001";
    // With this translation every one of WING_L's 6 positions moves by 2 units, which is the "6 of
    // 6 positions moved (largest 2 units)" line the plan shows.
    d["nodes"][nodeNamed(d, "WING_L")]["translation"] = {2, 0, 0};
    // A reference into d, so the erase and push_back below change the scene's root list itself.
    auto& roots = d["scenes"][0]["nodes"];
    // Only the scene's root entry is erased; the node stays in "nodes" but can no longer be
    // reached, so the plan reads WING_R as removed.
    roots.erase(std::find(roots.begin(), roots.end(), nodeNamed(d, "WING_R")));
    // Taken by value, because the push_back below may reallocate d["nodes"] and would leave a
    // reference dangling.
    json copy = d["nodes"][nodeNamed(d, "ENGINES")];
    copy["name"] = "ENGINES.001";
    d["nodes"].push_back(copy);
    // The copy is the last node, so its index is size() - 1; adding it to the roots makes it
    // reachable and therefore packed.
    roots.push_back(d["nodes"].size() - 1);
    // The trunc flag replaces the earlier export; dump() writes compact JSON that the pack reads
    // like any .gltf.
    std::ofstream(model, std::ios::trunc) << d.dump();
    return model;
}

TEST(PackDryRun, PrintsThePlanAndTheSummaryAndWritesNothing) {
    TempDir dir;
    const fs::path model = editedDemo(dir);
    // The snapshot is taken after the export, so only what the pack run itself does is compared.
    const auto before = folderState(dir.path());
    // No --out is given, so the plan names the default output path, which it must not create.
    const CliResult result = runCli({"pack", model.string(), "--into", kDemo, "--dry-run"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(folderState(dir.path()), before);
    // The default output is the model's stem with "-packed.pak" beside the model, for example
    // dir/model/<stem>-packed.pak; it appears in the summary even though no file is written.
    const std::string packed =
        (model.parent_path() / (model.stem().string() + "-packed.pak")).string();
    // The counts follow the four edits: HULL and ENGINES are kept, WING_L is replaced, WING_R is
    // removed, and the copy is added as ENGINES1 because the group already holds ENGINES.
    EXPECT_EQ(result.out,
              "kept HULL\n"
              "  node \"HULL.001\" met HULL once its \".001\" was dropped\n"
              "replaced WING_L: 6 of 6 positions moved (largest 2 units), uv "
              "unchanged, normals unchanged\n"
              "removed WING_R\n"
              "kept ENGINES\n"
              "added ENGINES1 (node \"ENGINES.001\"): 16 vertices, 24 triangles, "
              "textures HULL.PCX, ENGINE.PCX\n"
              "  node \"ENGINES.001\" met no object of the group; nearest: ENGINES, "
              "WING_L\n"
              "texture HULL.PCX kept\n"
              "texture CANOPY.PCX kept\n"
              "texture ENGINE.PCX kept\n"
              "group 0 chosen: it meets the model best (3 of 4 objects by name, 3 by "
              "triangle count)\n"
              "node \"ENGINES.001\" is added as ENGINES1: the group has ENGINES\n" +
                  model.string() +
                  ": objects 2 kept, 1 replaced, 1 added, 1 removed; textures 3 "
                  "kept, 0 replaced, 0 added -> " +
                  packed + "\nnothing written (--dry-run)\n");
}

// Every refusal of the real run ends a dry run too, with the same status and message, and
// neither writes a byte.
TEST(PackDryRun, RefusesWhatTheRealRunRefuses) {
    TempDir dir;
    const fs::path model = exportForPacking(kDemo, dir.path() / "model", ExportFormat::Glb);
    const std::string png = dir.file("picture.png");
    // The 8-byte PNG signature followed by 200 zero bytes is enough for the file to be recognised
    // as a PNG by its first bytes, whether it is given as the model or as the package.
    builder::writeFile(png, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\0'));
    const std::string folder = dir.file("folder");
    // A real directory, so --out names a folder rather than a file.
    fs::create_directory(folder);
    // In these cases a bad option gives status 2 and an unreadable input file gives status 1.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"pack", model.string(), "--into", kDemo, "--group", "9"},
         2,
         "pakexport: " + kDemo + ": there is no group 9: the package has 3 groups\n"},
        {{"pack", model.string(), "--into", kDemo, "--out", kDemo},
         2,
         "pakexport: " + kDemo + ": the new package cannot replace the original\n"},
        {{"pack", png, "--into", kDemo},
         1,
         "pakexport: " + png + ": not a glTF model (.glb or .gltf): it begins like a PNG image\n"},
        {{"pack", model.string(), "--into", png},
         1,
         "pakexport: " + png +
             ": Sorry, this file version is not supported (version 169478669); it begins like a "
             "PNG image\n"},
        {{"pack", model.string(), "--into", kDemo, "--out", folder},
         2,
         "pakexport: " + folder + ": it is a folder; --out names the new package's file\n"},
    };
    // One snapshot serves all ten runs; each run must leave the folder exactly as it was.
    const auto before = folderState(dir.path());
    for (const auto& c : cases) {
        // Each case runs twice, first with --dry-run and then without, and both runs must produce
        // the same status and error.
        for (const bool dryRun : {true, false}) {
            std::vector<std::string> args = c.args;
            if (dryRun) {
                args.push_back("--dry-run");
            }
            // Prints the argument list when an expectation fails, so the failing case and mode can
            // be identified.
            SCOPED_TRACE(testing::PrintToString(args));
            const CliResult result = runCli(args);
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.err, c.err);
            // A refusal prints no plan at all.
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(folderState(dir.path()), before);
        }
    }
}

// A model exported with --scale and packed without it is refused with the factor it has; the
// factor given, or --scale 1, packs it.
TEST(PackDryRun, AModelOfAnotherSizeIsRefusedWithoutScale) {
    // One factor below 1 and one above it, so both directions of the size check are covered.
    for (const double scale : {0.01, 100.0}) {
        TempDir dir;
        // Group 0 is exported with the given factor applied to its sizes.
        const fs::path model = exportForPacking(kDemo, dir.path(), ExportFormat::Glb, 0, scale);
        // The factor exactly as the messages print it.
        const std::string factor = scale < 1 ? "0.01" : "100";
        SCOPED_TRACE(factor);
        // Without --scale the size mismatch is detected and refused with status 2, and the message
        // suggests both remedies.
        const CliResult refused = runCli({"pack", model.string(), "--into", kDemo, "--dry-run"});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, "pakexport: " + model.string() + ": the model is " + factor +
                                   " times the package's size: was it exported with --scale " +
                                   factor + "? Pass --scale " + factor +
                                   ", or --scale 1 to pack it as it is\n");
        // Passing the same factor undoes it, so all 4 objects match the package and are kept.
        const CliResult scaled =
            runCli({"pack", model.string(), "--into", kDemo, "--scale", factor, "--dry-run"});
        EXPECT_EQ(scaled.status, 0) << scaled.err;
        EXPECT_NE(scaled.out.find("objects 4 kept, 0 replaced"), std::string::npos) << scaled.out;
        // With --scale 1 the model is packed at its exported size, so every object differs from
        // the package and all 4 are replaced.
        const CliResult asItIs =
            runCli({"pack", model.string(), "--into", kDemo, "--scale", "1", "--dry-run"});
        EXPECT_EQ(asItIs.status, 0) << asItIs.err;
        EXPECT_NE(asItIs.out.find("objects 0 kept, 4 replaced"), std::string::npos) << asItIs.out;
    }
}

// A package given as the model is named as one; an explicit --scale that the model's sizes
// contradict is obeyed, and the plan and the run's notes warn of it.
TEST(PackDryRun, SaysWhatTheModelIsAndWhenItsSizeContradictsTheScale) {
    TempDir dir;
    const std::string unscaled =
        exportForPacking(kDemo, dir.path() / "unscaled", ExportFormat::Glb).string();
    const std::string small =
        exportForPacking(kDemo, dir.path() / "small", ExportFormat::Glb, 0, 0.01).string();
    const std::string out = dir.file("new.pak");
    const std::string warning = "warning: the model is ";
    // In these cases the dry-run warning is a plan line that starts after a newline, while the
    // real run prefixes it with the model's path. An empty shown means the warning must be absent:
    // a matching factor, and 1.5 on an unscaled model, draw no warning.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string shown;  // in what it prints, or none of the warning
    } cases[] = {
        {{"pack", kDemo, "--into", kDemo},
         1,
         "pakexport: " + kDemo +
             ": not a glTF model (.glb or .gltf): it begins like a PAK model package\n"},
        {{"pack", small, "--into", kDemo, "--scale", "1", "--dry-run"},
         0,
         "\nwarning: the model is 0.01 times the package's size, but it is packed with --scale 1: "
         "was it exported with --scale 0.01?\n" +
             small + ": objects 0 kept, 4 replaced"},
        {{"pack", small, "--into", kDemo, "--scale", "1", "--out", out},
         0,
         small +
             ": warning: the model is 0.01 times the package's size, but it is packed with --scale "
             "1: was it exported with --scale 0.01?\n" +
             small + ": objects 0 kept, 4 replaced"},
        {{"pack", unscaled, "--into", kDemo, "--scale", "100", "--dry-run"},
         0,
         "\nwarning: the model is 1 times the package's size, but it is packed with --scale 100: "
         "was it exported with --scale 1?\n"},
        {{"pack", small, "--into", kDemo, "--scale", "0.01", "--dry-run"}, 0, ""},
        {{"pack", unscaled, "--into", kDemo, "--scale", "1.5", "--dry-run"}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CliResult result = runCli(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        // Both streams are searched together, since these cases do not fix which stream carries
        // the warning.
        const std::string printed = result.out + result.err;
        // When shown is empty, only the warning's opening words are checked for absence.
        if (c.shown.empty()) {
            EXPECT_EQ(printed.find(warning), std::string::npos) << printed;
        } else {
            EXPECT_NE(printed.find(c.shown), std::string::npos) << printed;
        }
    }
}

// --scale takes 1e-6 to 1e6 in export and pack alike.
TEST(PackDryRun, ScaleTakesAMillionthToAMillion) {
    TempDir dir;
    // Group 0 is exported at the top of dir; the export runs below write to dir/out.
    const fs::path model = exportForPacking(kDemo, dir.path(), ExportFormat::Glb);
    for (const std::string command : {"export", "pack"}) {
        // Each value is either out of range (0, 1e-7, 2e6, 1e308, -1) or not a finite number (inf,
        // nan).
        for (const std::string value : {"0", "1e-7", "2e6", "1e308", "inf", "nan", "-1"}) {
            SCOPED_TRACE(command + " --scale " + value);
            // export is given the package and pack is given the model, each followed by that
            // command's own required options.
            std::vector<std::string> args{command, command == "pack" ? model.string() : kDemo};
            if (command == "pack") {
                args.insert(args.end(), {"--into", kDemo, "--dry-run"});
            } else {
                args.insert(args.end(), {"--format", "glb", "--out", dir.file("out")});
            }
            args.insert(args.end(), {"--scale", value});
            const CliResult result = runCli(args);
            EXPECT_EQ(result.status, 2);
            // Only the start of the error is pinned down; the message quotes the value back
            // exactly as it was typed.
            EXPECT_TRUE(
                result.err.starts_with("pakexport: --scale takes a number from 1e-6 to "
                                       "1e6, not " +
                                       value + "\n"))
                << result.err;
        }
    }
    // Both bounds are inclusive.
    for (const std::string value : {"1e-6", "1e6"}) {
        const CliResult result =
            runCli({"pack", model.string(), "--into", kDemo, "--scale", value, "--dry-run"});
        // Accepted (the model is then far too small or too large for its package).
        EXPECT_FALSE(result.err.starts_with("pakexport: --scale")) << result.err;
    }
    // No refused export may have created its output file.
    EXPECT_FALSE(fs::exists(dir.file("out")));
}

// Without --group the group the model meets best is taken, and the plan says so; an explicit
// group is obeyed with a warning when another meets the model better; a tie that the file
// name's _lod<N> does not settle, and a weak match, are refused.
TEST(PackDryRun, ChoosesTheGroupTheModelMeetsBest) {
    TempDir dir;
    // Exports group 1; the ASSERT below checks the _lod1 suffix in the file name, which the hint
    // cases later rely on.
    const fs::path lod1 = exportForPacking(kDemo, dir.path(), ExportFormat::Glb, 1);
    ASSERT_EQ(lod1.filename(), "Demo Skiff_lod1.glb");
    // No --group is given, so the group that matches best is chosen and the plan says which one.
    const CliResult chosen = runCli({"pack", lod1.string(), "--into", kDemo, "--dry-run"});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    // Group 1 holds three objects, and all three are kept unchanged.
    EXPECT_TRUE(chosen.out.starts_with("kept HULL\nkept WING_L\nkept WING_R\n")) << chosen.out;
    EXPECT_NE(chosen.out.find("\ngroup 1 chosen: it meets the model best (3 of 3 objects by "
                              "name, 3 by triangle count)\n"),
              std::string::npos)
        << chosen.out;
    // --group 0 is obeyed even though group 1 matches better: HULL is replaced by group 1's
    // 64-triangle hull, and the plan prints both groups' scores.
    const CliResult asked =
        runCli({"pack", lod1.string(), "--into", kDemo, "--group", "0", "--dry-run"});
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_TRUE(asked.out.starts_with("replaced HULL: 64 triangles")) << asked.out;
    EXPECT_NE(asked.out.find("\ngroup 1 meets the model better than group 0 (3 of 3 objects by "
                             "name, 3 by triangle count, against 3 of 3 objects by name, 0 by "
                             "triangle count)\n"),
              std::string::npos)
        << asked.out;

    // The lowest group's HULL with a triangle less meets every group by name alone.
    const fs::path lod2 = exportForPacking(kDemo, dir.path() / "tie", ExportFormat::Gltf, 2);
    json d = json::parse(readFileBytes(lod2));
    // The indices accessor of the first primitive of mesh 0; lowering its count by 3 drops one
    // triangle, so the triangle counts match no group while the name HULL still matches all three
    // groups.
    json& indices = d["accessors"][d["meshes"][0]["primitives"][0]["indices"].get<size_t>()];
    indices["count"] = indices["count"].get<int>() - 3;
    // No _lod in this name, so nothing settles the tie.
    const fs::path tie = lod2.parent_path() / "edited.gltf";
    std::ofstream(tie) << d.dump();
    // The same JSON under a name ending in _lod2, which settles the tie in favour of group 2.
    const fs::path hinted = lod2.parent_path() / "edited_lod2.gltf";
    std::ofstream(hinted) << d.dump();
    // The rename happens after both copies are written, so it affects only the weak model, whose
    // one node then matches no name.
    d["nodes"][0]["name"] = "DOME";
    const fs::path weak = lod2.parent_path() / "dome.gltf";
    std::ofstream(weak) << d.dump();

    // A three-way tie with no hint is refused with status 2, and the message lists the tied
    // groups.
    const CliResult tied = runCli({"pack", tie.string(), "--into", kDemo, "--dry-run"});
    EXPECT_EQ(tied.status, 2);
    EXPECT_EQ(tied.err, "pakexport: " + tie.string() +
                            ": the model meets groups 0, 1 and 2 alike (1 of 1 objects by name, 0 "
                            "by triangle count); pass --group N\n");
    // The file-name hint picks group 2 among the tied groups, and the plan explains why.
    const CliResult byHint = runCli({"pack", hinted.string(), "--into", kDemo, "--dry-run"});
    EXPECT_EQ(byHint.status, 0) << byHint.err;
    EXPECT_NE(byHint.out.find("group 2 chosen: it meets the model best (1 of 1 objects by name, 0 "
                              "by triangle count; of the groups that meet it alike, the file name "
                              "names _lod2)"),
              std::string::npos)
        << byHint.out;
    // Matching no name is refused even though group 0 scores best; the message quotes group 0's
    // score.
    const CliResult weakMatch = runCli({"pack", weak.string(), "--into", kDemo, "--dry-run"});
    EXPECT_EQ(weakMatch.status, 2);
    EXPECT_EQ(weakMatch.err, "pakexport: " + weak.string() +
                                 ": the model meets no group well (group 0: 0 of 1 objects by "
                                 "name, 0 by triangle count); pass --group N\n");
}

// A plain colour (a material without an image) becomes a texture of that colour, a new
// texture's name gets its ".PCX", and the result renders without a missing texture.
TEST(PackDryRun, AMaterialWithoutAnImageBecomesATextureOfItsColour) {
    TempDir dir;
    const fs::path model = exportForPacking(kDemo, dir.path() / "model", ExportFormat::Gltf);
    json d = json::parse(readFileBytes(model));
    // A material with only a red base colour factor and no texture.
    d["materials"].push_back(
        {{"name", "PLAINRED"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}});
    // A new material name that reuses the export's existing texture 2.
    d["materials"].push_back(
        {{"name", "STRIPES"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 2}}}}}});
    // 3 and 4 index the two materials just appended.
    d["meshes"][1]["primitives"][0]["material"] = 3;  // WING_L
    d["meshes"][2]["primitives"][0]["material"] = 4;  // WING_R
    std::ofstream(model, std::ios::trunc) << d.dump();
    const std::string packed = dir.file("packed.pak");

    // A real run with --out, so the written package can be read back and rendered.
    const CliResult result =
        runCli({"pack", model.string(), "--into", kDemo, "--group", "0", "--out", packed});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string name = model.string() + ": ";
    // Each note is prefixed with the model's path; #FF0000 comes from the base colour factor {1,
    // 0, 0}.
    EXPECT_EQ(result.out,
              name + "material \"PLAINRED\" names the new texture PLAINRED.PCX\n" + name +
                  "material \"PLAINRED\" has no image: texture PLAINRED.PCX is made "
                  "of its base colour #FF0000\n" +
                  name + "material \"STRIPES\" names the new texture STRIPES.PCX\n" + name +
                  "objects 2 kept, 2 replaced, 0 added, 0 removed; textures 3 kept, 0 "
                  "replaced, 2 added -> " +
                  packed + "\n");
    // The written package is read back.
    const PackageGroup group = readPackageGroup(packed);
    const TextureImage* red = group.texture("PLAINRED.PCX");
    ASSERT_NE(red, nullptr);
    // A texture made from a colour has width 8.
    EXPECT_EQ(red->width, 8);
    // Each pixel is a palette index, and the palette stores RGB triples, so the index's colour
    // starts at 3 * index.
    for (const uint8_t index : red->pixels) {
        EXPECT_EQ(red->palette[3 * index], 255);
        EXPECT_EQ(red->palette[3 * index + 1], 0);
        EXPECT_EQ(red->palette[3 * index + 2], 0);
    }
    EXPECT_NE(group.texture("STRIPES.PCX"), nullptr);
    // Collects the texture names of an object in slot order.
    auto slots = [&](std::string_view object) {
        std::vector<std::string> names;
        for (size_t slot = 0; slot < group.object(object)->textures.size(); ++slot) {
            names.emplace_back(group.object(object)->textureName(slot));
        }
        return names;
    };
    // Slot 0 is unchanged, and slot 1 now holds the newly added texture.
    EXPECT_EQ(slots("WING_L"), (std::vector<std::string>{"HULL.PCX", "PLAINRED.PCX"}));
    EXPECT_EQ(slots("WING_R"), (std::vector<std::string>{"HULL.PCX", "STRIPES.PCX"}));

    // The render exits with status 0 and prints nothing to stderr, so no texture referenced by the
    // package is missing.
    const CliResult render = runCli({"render", packed, "--out", dir.file("packed.png")});
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(render.err, "");
}

// A repaint in a colour the texture's palette lacks gets a palette of its own, and the plan
// says so; --keep-palette keeps the palette with the nearest colours.
TEST(PackDryRun, ARepaintInANewColourGetsANewPaletteUnlessKept) {
    TempDir dir;
    const fs::path model = exportForPacking(kDemo, dir.path() / "model", ExportFormat::Gltf);
    const json d = json::parse(readFileBytes(model));
    // The texture index behind material 2's base colour; the ASSERT below confirms that this
    // material is named ENGINE.PCX.
    const size_t texture = d["materials"][2]["pbrMetallicRoughness"]["baseColorTexture"]["index"];
    // The image's uri is resolved relative to the model's folder.
    const fs::path image =
        model.parent_path() /
        d["images"][d["textures"][texture]["source"].get<size_t>()]["uri"].get<std::string>();
    // The package's texture at index 2, whose width and height the repaint keeps.
    const TextureImage engine = readPackageGroup(kDemo).textures[2];
    ASSERT_EQ(d["materials"][2]["name"], "ENGINE.PCX");
    // Overwrites the image with an RGBA PNG of the same size; the painted corner is the 16 pixels
    // that the expected line reports as differing.
    std::ofstream(image, std::ios::binary | std::ios::trunc) << encodeRgbaPng(
        "engine", engine.width, engine.height, withCornerPainted(engine, kYellowNoPaletteHas));
    // The total pixel count as the plan prints it; a 32 by 32 texture would give "1024".
    const std::string pixels = std::to_string(engine.width * engine.height);
    // The same edited model is packed twice, once without --keep-palette and once with it, and
    // only the palette clause of the line changes.
    for (const bool keep : {false, true}) {
        std::vector<std::string> args{"pack", model.string(), "--into", kDemo, "--dry-run"};
        if (keep) {
            args.push_back("--keep-palette");
        }
        const CliResult result = runCli(args);
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string line =
            "\ntexture ENGINE.PCX replaced: 16 of " + pixels + " pixels differ, " +
            (keep ? "palette kept (the original lacks 1 of the colours: nearest taken)\n"
                  : "new palette (the original lacks 1 of the colours)\n");
        EXPECT_NE(result.out.find(line), std::string::npos) << result.out;
    }
}

// What a package cannot hold (animation, skin, vertex colours, a second set of texture
// coordinates) is named on a line of its own, for the node that has it.
TEST(PackDryRun, NamesWhatItLeavesOut) {
    TempDir dir;
    const fs::path model = exportForPacking(kDemo, dir.path() / "model", ExportFormat::Gltf);
    json d = json::parse(readFileBytes(model));
    // The node index of WING_L.
    const size_t wing = nodeNamed(d, "WING_L");
    // The attributes of the first primitive of WING_L's mesh.
    json& attributes =
        d["meshes"][d["nodes"][wing]["mesh"].get<size_t>()]["primitives"][0]["attributes"];
    // Existing accessors are reused so that the file stays readable; only the presence of these
    // attributes matters here.
    attributes["COLOR_0"] = attributes["NORMAL"];
    attributes["TEXCOORD_1"] = attributes["TEXCOORD_0"];
    // Skin 0 is the single skin set on the next line, whose only joint is WING_L itself.
    d["nodes"][wing]["skin"] = 0;
    d["skins"] = {{{"joints", {wing}}}};
    // One animation with one channel targeting WING_L's translation; its sampler reuses existing
    // accessors.
    d["animations"] = {
        {{"name", "Action"},
         {"channels", {{{"sampler", 0}, {"target", {{"node", wing}, {"path", "translation"}}}}}},
         {"samplers", {{{"input", attributes["TEXCOORD_0"]}, {"output", attributes["NORMAL"]}}}}}};
    std::ofstream(model, std::ios::trunc) << d.dump();
    const CliResult result =
        runCli({"pack", model.string(), "--into", kDemo, "--group", "0", "--dry-run"});
    EXPECT_EQ(result.status, 0) << result.err;
    // WING_L is still kept, because what is left out does not change its geometry.
    EXPECT_NE(result.out.find("\nkept WING_L\n"), std::string::npos) << result.out;
    // Everything left out is reported on one line for the node that carries it.
    EXPECT_NE(result.out.find("\nignored: animation \"Action\", skin, COLOR_0, TEXCOORD_1 on node "
                              "\"WING_L\"\n"),
              std::string::npos)
        << result.out;
}

// An image address that cannot be read is named with the reason; a buffer outside the model's
// folder says so; missing folders of --out are made.
TEST(PackDryRun, SaysWhyAModelsFileCannotBeRead) {
    TempDir dir;
    const fs::path model = exportForPacking(kDemo, dir.path() / "model", ExportFormat::Gltf);
    // A copy of the model's first image written at the top of dir, outside the model's folder
    // dir/model, so the "../../" case fails on location rather than on a missing file.
    builder::writeFile(
        dir.file("outside.png"),
        readFileBytes(model.parent_path() /
                      json::parse(readFileBytes(model))["images"][0]["uri"].get<std::string>()));
    const struct {
        std::string uri;
        std::string reason;
    } cases[] = {
        {"../../outside.png",
         "it lies outside the model's folder; a model's files lie beside or below it"},
        {"/etc/passwd",
         "it lies outside the model's folder; a model's files lie beside or below it"},
        {"missing.png", "there is no such file"},
        {"http://example.com/hull.png", "it is a URL; a model's files lie beside or below it"},
    };
    // The unedited JSON, kept so that each case starts from it and the last run can restore it.
    const json original = json::parse(readFileBytes(model));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        json d = original;
        // Only image 0's address changes; the message names HULL.PCX as the material that uses
        // that image.
        d["images"][0]["uri"] = c.uri;
        std::ofstream(model, std::ios::trunc) << d.dump();
        const CliResult result = runCli({"pack", model.string(), "--into", kDemo, "--dry-run"});
        // An unreadable image is refused with status 1 even in a dry run.
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "pakexport: " + model.string() + ": material HULL.PCX: its image \"" +
                                  c.uri + "\" cannot be read: " + c.reason + "\n");
    }
    json d = original;
    // The buffer really exists at this address, so the refusal comes from where it lies, not from
    // its absence.
    d["buffers"][0]["uri"] = "../../outside.bin";
    builder::writeFile(dir.file("outside.bin"), std::string(64, '\0'));
    std::ofstream(model, std::ios::trunc) << d.dump();
    const CliResult buffer = runCli({"pack", model.string(), "--into", kDemo, "--dry-run"});
    EXPECT_EQ(buffer.status, 1);
    EXPECT_EQ(buffer.err, "pakexport: " + model.string() +
                              ": \"../../outside.bin\" lies outside the model's folder: a model's "
                              "files lie beside or below it (or in data: addresses)\n");

    // The original model is restored so that the last run succeeds.
    std::ofstream(model, std::ios::trunc) << original.dump();
    // Neither "new" nor "folders" exists yet; the run must create both.
    const std::string out = dir.file("new/folders/edited.pak");
    const CliResult made = runCli({"pack", model.string(), "--into", kDemo, "--out", out});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(fs::is_regular_file(out));
}

// A new name outside printable ASCII is refused with the name shown; nothing is written.
TEST(PackDryRun, RefusesNewNamesOutsidePrintableAscii) {
    TempDir dir;
    const fs::path model = exportForPacking(kDemo, dir.path() / "model", ExportFormat::Gltf);
    json d = json::parse(readFileBytes(model));
    // A copy of WING_L under a name with non-ASCII letters, added to the scene's roots so that it
    // counts as a new object.
    json copy = d["nodes"][nodeNamed(d, "WING_L")];
    copy["name"] = "FLÜGEL_Ä";
    d["nodes"].push_back(copy);
    d["scenes"][0]["nodes"].push_back(d["nodes"].size() - 1);
    std::ofstream(model, std::ios::trunc) << d.dump();
    // The snapshot is taken after the model is written, so only the pack run's effects are
    // compared.
    const auto before = folderState(dir.path());
    // A real run without --dry-run; it must still refuse before writing anything.
    const CliResult result = runCli({"pack", model.string(), "--into", kDemo, "--group", "0"});
    EXPECT_EQ(result.status, 1);
    // The message quotes the rule for new names: 1 to 8 printable ASCII characters.
    EXPECT_EQ(result.err, "pakexport: " + model.string() +
                              ": node \"FLÜGEL_Ä\": the object \"FLÜGEL_Ä\" cannot be named in a "
                              "package: a new object's name has 1 to 8 printable ASCII "
                              "characters; rename it in the model\n");
    EXPECT_EQ(folderState(dir.path()), before);
}

}  // namespace

}  // namespace pak
