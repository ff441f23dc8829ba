# mevhelp_embed_file_version(target): gives an ELF binary the FileVersion note that the version
# reader looks for. Filled in with the version reader.
function(mevhelp_embed_file_version target)
endfunction()
